// demo/pages.cpp -- the tour's pages: their texts, the prompt, and the page
// routine that shows each one in a window of its own.
// SPDX-License-Identifier: MIT

#include <tesseline/tesseline.h>

#include "demo/demo.h"

namespace tesseline {

// Holds the wording of the tour's pages and shows one per call, chosen by number. Each text is an
// array of strings; text_of pairs the array with its length, and page_texts puts the fourteen
// numbered texts in an order that tour_page can index directly. tour_page opens a window, prints
// the strings through print_text, adds the prompt, waits for a key and closes the window. The
// introduction goes the same way but stays open, so a call with -1 must come before the call with
// -2 that closes it. The two window ids live at namespace scope because they outlast the call that
// sets them.
std::int16_t page_window = 0;
// Set by the call for page -1 and read by the call for page -2, with the whole choreography in
// between. Until the first of these it holds 0, which is not the result of an opening.
std::int16_t intro_window = 0;

// 28 characters without a line feed. It is printed on a window's last inside row, where a line
// feed would scroll the text above it. The extern declaration in demo/demo.h gives this const
// array external linkage; without it the name would be local to this source file.
const char page_prompt[] = "Press any key to continue...";

// ---- The texts ---------------------------------------------------------------------
// One print_window call per string.  Every string but a page's first starts
// with a line feed, so each starts a new row; a string that ends with one
// leaves a blank row.  Rows begin with one blank and stay short of the
// inside's right edge, so nothing wraps and nothing scrolls.  Pages 13 to 1
// read as one text, several of them starting in the middle of a sentence.
// The operation lists of pages 7 to 4 keep their comment column: 28 on
// pages 7 and 6, 26 on pages 5 and 4.

static const char* const intro_text[] = {
    " TESSELINE is a comprehensive screen and",
    "\n window handling package that relieves the",
    "\n programmer of the extensive work screens",
    "\n and windows take. It is a library of",
    "\n ready-made functions for printing,",
    "\n coloring, positioning the cursor and",
    "\n handling windows.",
};
// The first numbered page shown, since choreography counts down from window 13. Fourteen strings,
// two of them ending in a line feed, make 16 rows. The sentence broken off at "pile or" goes on
// with "lies deep" on page 12, so the two ends have to be edited together.
static const char* const page_13_text[] = {
    " TESSELINE comes as one library, libtesseline, with its",
    "\n headers in include/tesseline. Its whole source comes with",
    "\n it: read it, change it, and send your improvements back.\n",
    "\n For ordinary screen output it offers printing in color,",
    "\n placing the cursor, setting the color, scrolling any part of",
    "\n the screen, double and single line boxes, saving and",
    "\n restoring any part of the screen, and horizontal and",
    "\n vertical bars of any character.\n",
    "\n For windows it goes further. Each window is a separate",
    "\n virtual screen that can be scrolled, located in, colored,",
    "\n blanked, printed in, moved, opened, closed and re-activated",
    "\n just by naming it: you give the window's number and the",
    "\n library does the rest, whether that window is on top of the",
    "\n pile or",
};
// The limit of 255 windows is stated here and again on page 5; a change to one needs the same
// change to the other. The closing colon leads into the commands that open page 11.
static const char* const page_12_text[] = {
    " lies deep down in it. Up to 255 windows can be open at one",
    "\n time. That is only the default: the limit is one constant in",
    "\n the library's source, and rebuilding the library with another",
    "\n value changes it.\n",
    "\n Windows are opened in layers, one on top of another, and any",
    "\n of them can be re-activated from the middle or the bottom of",
    "\n the pile. What lies under a window is saved as it opens and",
    "\n put back as it closes or is re-activated, so not one",
    "\n character of the text beneath is ever lost.\n",
    "\n Using TESSELINE means calling its functions from a program",
    "\n that includes <tesseline/tesseline.h>, and naming the",
    "\n library when the program is linked. Here is how this",
    "\n demonstration is built from the top of its source tree with",
    "\n CMake, and how a program of your own is built and starts:",
};
static const char* const page_11_text[] = {
    "            cmake -S . -B build && cmake --build build",
    "\n            cmake --install build",
    "\n            c++ app.cpp `pkg-config --cflags --libs tesseline`\n",
    "\n The first builds the library, this tour and its tests in the",
    "\n folder build, the second installs them in /usr/local (as",
    "\n root), the third builds a program of your own. Its main",
    "\n starts the host, which shows the screen and reads the keys:",
    "\n     if (auto end = tesseline::host_start(argc, argv))",
    "\n         return *end;",
    "\n     tesseline::host_guard guard;",
    "\n     tesseline::box(5, 10, 15, 50);   // then it draws,",
    "\n     tesseline::read_key();           // and waits for a key",
};
// Complete in itself: no sentence runs in from page 11 or out to page 9. Its 14 strings have no
// trailing line feeds, so they make exactly 14 rows.
static const char* const page_10_text[] = {
    " TESSELINE's printf brings color and cursor support to",
    "\n formatted printing. It formats just as the standard printf",
    "\n does, then writes the text straight onto the screen at the",
    "\n cursor, in the color of the last color() call; when no",
    "\n color() call has been made yet, it writes white on black.",
    "\n Line feeds, returns, tabs and form feeds act as they do on a",
    "\n terminal, long lines wrap, and the screen scrolls up when the",
    "\n text runs past its last row.",
    "\n It was written for speed and color, so it does not go",
    "\n through standard output: redirecting the output of a program",
    "\n to a file or a pipe does not catch what printf shows on the",
    "\n screen. Programs that work the screen this hard do not",
    "\n redirect their output anyway, and the C library's own printf",
    "\n is still there for text that belongs on standard output.",
};
// The bars of the file table line up only because the names are padded with blanks to one width; a
// longer name means padding the other rows again. Three trailing line feeds bring the 13 strings
// to 16 rows.
static const char* const page_9_text[] = {
    " The package is made of these files:\n",
    "\n libtesseline.a  | the library itself",
    "\n tesseline.h     | every function, with what it does",
    "\n tesseline-demo  | this demonstration program",
    "\n demo/           | its source, to see the library at work\n",
    "\n The library's own source need not be asked for: it is all in",
    "\n the same source tree, in sys, screen, prim, win and host,",
    "\n with its tests in tests. To contribute, change the source,",
    "\n add a test that shows what the change does, see that make",
    "\n test passes, and offer the change to the project itself:\n",
    "\n                  the TESSELINE git repository,",
    "\n                  the one this copy was taken from;",
    "\n                  README.md at its top says how.",
};
// Ends by announcing the whole-screen functions, the list that starts on page 7 and runs on into
// page 6.
static const char* const page_8_text[] = {
    " Everyone who works on TESSELINE gets the same things: the",
    "\n whole source with its history, cloned from the repository",
    "\n rather than sent on a diskette; every new revision and every",
    "\n new function as soon as it is committed; the documentation of",
    "\n the whole package, in its headers and README.md; new example",
    "\n programs in examples; and, instead of a mailing list and a",
    "\n telephone number for support, the repository itself, where",
    "\n questions, fixes and their answers are kept together.\n",
    "\n This demonstration is written with TESSELINE's own functions",
    "\n and nothing else: every window, box, color and line of text",
    "\n you have seen comes from the library, drawn on its model of",
    "\n the 80 x 25 text screen and shown in your terminal by its",
    "\n host layer, which adds nothing of its own to the picture.",
    "\n A short tour of those functions follows, the ones that work",
    "\n on the whole screen first:",
};
static const char* const page_7_text[] = {
    " color()                   /* Allows setting of",
    "\n                              the default color */",
    "\n locate()                  /* Position cursor on",
    "\n                              the screen */",
    "\n place()                   /* Print single char */",
    "\n cls()                     /* Clear entire screen */",
    "\n v_bar()                   /* Print vertical bar of",
    "\n                              a specified char */",
    "\n h_bar()                   /* Print horizontial bar",
    "\n                              of a specified char */",
    "\n scroll()                  /* Scroll any part of the",
    "\n                              screen */",
    "\n printf()                  /* just like standard printf",
    "\n                              except that it is written",
    "\n                              for speed and color */",
};
// The first seven strings finish the list begun on page 7, and the trailing line feed after them
// separates it from the prose. The last sentence stops at "color it," and is taken up by "place
// the cursor" on page 5.
static const char* const page_6_text[] = {
    " box()                     /* Draws a box using double",
    "\n                              line drawing characters */",
    "\n minor_box( )              /* Draws a box using single",
    "\n                              line drawing characters */",
    "\n window()                  /* Makes an exploding box */",
    "\n save_restore()            /* Save and restore portions",
    "\n                              of the screen */\n",
    "\n These functions work on the screen whatever is on it. Use",
    "\n them on their own to write window or screen routines of your",
    "\n own; they are also the primitives that the window functions",
    "\n listed next are built on. Each window is handled like a",
    "\n screen of its own: take a window of ten rows by thirty",
    "\n columns, for example. It is a small screen in its own right,",
    "\n wherever it stands and whatever lies over it, and you can",
    "\n scroll it, print in it, color it,",
};
// The list of window functions starts here after a blank row and continues at the top of page 4,
// so an added entry may have to push others over to that page.
static const char* const page_5_text[] = {
    " place the cursor in it and do other things directly to this",
    "\n virtual screen, just by passing its window number. Up to 255",
    "\n such screens can be open at once, as long as there is memory",
    "\n for them. These are the window functions:\n",
    "\n activate()              /* Make a window active on",
    "\n                            the screen */",
    "\n open_window()           /* Open a window */",
    "\n close_window()          /* Close a previously opened",
    "\n                            window */",
    "\n scroll_window()         /* Scroll the text inside of",
    "\n                            a window */",
    "\n locate_window()         /* Locate the cursor inside",
    "\n                            of a window */",
    "\n print_window()          /* Allows printing in a",
    "\n                            specified window */",
};
// Five strings end the list from page 5. The final "recently" is completed by "is the current,
// active window" on page 3.
static const char* const page_4_text[] = {
    " cls_window()            /* Clears out a specified",
    "\n                            window */",
    "\n move_window()           /* Move a window around",
    "\n                            on the screen */",
    "\n color_window()          /* Set color in a window */\n",
    "\n Opening a window saves all the text under it, opens the",
    "\n window in the color of the last color() call, clears its",
    "\n inside and puts its cursor at the home position, row 1,",
    "\n column 1. Printing, placing the cursor and coloring inside",
    "\n the window are all relative to that home position, so a",
    "\n program need not know where on the screen its window is.",
    "\n Windows may overlap, and may be opened one on top of another",
    "\n as often as memory allows. The window that was opened most",
    "\n recently",
};
// Its last row, "In the course of the demonstration", needs the opening words of page 2 to make a
// sentence.
static const char* const page_3_text[] = {
    " is the current, active window: the one on top of the pile.",
    "\n Opening another window makes the previous one inactive, and",
    "\n its double frame turns into a single one. Still, any window",
    "\n can be worked on at any time just by giving its number: if",
    "\n ten windows are open and you print to the third of them, the",
    "\n library first brings the third window to the top, with its",
    "\n text intact, and then prints in it. The windows that covered",
    "\n it keep their text as well.\n",
    "\n That is easier seen than said, so a short demonstration",
    "\n follows, with four windows on the screen at once. Each is an",
    "\n ordinary TESSELINE window, opened with one call and named by",
    "\n its number from then on. None of them knows about the others,",
    "\n and yet all four share the screen without ever losing one",
    "\n character of what they show, however often they are stacked,",
    "\n moved or closed. In the course of the demonstration",
};
// The size given in words follows from the call shown: rows 7 to 18 less the two frame rows leave
// 18 - 7 - 1 = 10, and columns 14 to 50 leave 50 - 14 - 1 = 35. Change the call and the words must
// change too, as must the corners named on page 1.
static const char* const page_2_text[] = {
    " the four windows will be printed in, moved, cleared and",
    "\n scrolled, one key at a time. The first of them has an inside",
    "\n ten rows tall and thirty-five columns wide, and this is the",
    "\n call that opens it:\n",
    "\n            wind1=open_window(7,14,18,50);\n",
    "\n open_window returns an integer: the window's id, given to it",
    "\n when the window is opened. Keep it, for every other window",
    "\n function takes it. The id does not tell where the window is",
    "\n on the screen, or how large it is; it only names the window,",
    "\n uniquely, for as long as the window is open. Once the window",
    "\n is closed, its id may be given to a window opened later, so",
    "\n an id is good only until its window closes.",
    "\n As for the call itself,",
};
// Repeats the rectangle of page 2's call in words. "Now let us make the call" is the cue for
// window_walkthrough, which tour_page runs after this page's key wait.
static const char* const page_1_text[] = {
    " of its four arguments the first two are the row and the",
    "\n column of the frame's upper left corner, and the last two",
    "\n the row and the column of its lower right corner, all",
    "\n counted from 1 on the whole screen: this window's frame runs",
    "\n from row 7, column 14 to row 18, column 50. Now let us make",
    "\n the call.",
};
// Shown last of the numbered pages, after the walkthrough and the other windows are done. It
// stands alone and takes 10 rows, eight strings and two blank ones.
static const char* const page_0_text[] = {
    " The latest copy of TESSELINE, and the place to leave a",
    "\n message about it, is the project's own repository:\n",
    "\n                   the TESSELINE git repository",
    "\n                   README.md at the top of it",
    "\n                   and the history that git keeps\n",
    "\n Leave your message there for the project, not for any one",
    "\n person: an issue, or a change with a test, does best. All it",
    "\n takes is git and a C++20 compiler; no modem is needed.",
};

// A view of a text, not a copy: it stays valid because the arrays it points to are static.
struct page_text {
    const char* const* strings;
    // Number of strings, not of rows; a string with a trailing line feed accounts for two rows.
    int count;
};

// Taking the array by reference lets the compiler deduce n, so adding or removing a string needs
// no count changed by hand. A plain pointer would not match this parameter.
template <int n>
static constexpr page_text text_of(const char* const (&strings)[n])
{
    return {strings, n};
}

// Pages 0 to 13, by number.
static const page_text page_texts[] = {
    text_of(page_0_text),  text_of(page_1_text),  text_of(page_2_text),  text_of(page_3_text),  text_of(page_4_text),
    text_of(page_5_text),  text_of(page_6_text),  text_of(page_7_text),  text_of(page_8_text),  text_of(page_9_text),
    text_of(page_10_text), text_of(page_11_text), text_of(page_12_text), text_of(page_13_text),
};

// ---- The page routine --------------------------------------------------------------------

static void print_text(std::int16_t id, const page_text& text)
{
    // Array order matters, as each string carries on from the cursor position the previous one
    // left.
    for (int i = 0; i < text.count; ++i)
        print_window(id, text.strings[i]);
}

// The text and the prompt are written in the text colour; only then does the
// window take its frame colour, which shows when its frame is next redrawn
// (as close_window does before it takes the window away).
static void introduction()
{
    // Must precede open_window, which draws the new frame in the colour of the latest color()
    // call.
    color(tour_color(14), 0);
    // The inside is 18 - 8 - 1 = 9 rows by 64 - 17 - 1 = 46 columns. The frame lies wholly within
    // that of the numbered pages, so each of those hides it completely.
    intro_window = open_window(8, 17, 18, 64);
    color_window(intro_window, tour_color(2), 0);
    print_text(intro_window, text_of(intro_text));
    // Row 9 is the last inside row. The seven text rows leave row 8 blank above the prompt, which
    // fills columns 9 to 36.
    locate_window(intro_window, 9, 9);
    print_window(intro_window, page_prompt);
    color_window(intro_window, tour_color(14), 0);
    key_wait();
    // Left open: the sliding windows pass over it and the pages cover it.
}

void tour_page(std::int16_t page)
{
    // The two negative pages are dealt with before the range check, which would otherwise drop
    // them silently.
    if (page == -1) {
        introduction();
        return;
    }
    if (page == -2) {
        close_window(intro_window);
        return;
    }
    // Keeps the index inside page_texts. The 13 is the table's last index, so a page added there
    // needs this bound raised as well.
    if (page < 0 || page > 13)
        return;

    color(tour_color(14), 0);
    // The inside is 23 - 4 - 1 = 18 rows by 73 - 9 - 1 = 63 columns. The id goes into the shared
    // variable so that window_walkthrough can close this window for page 1.
    page_window = open_window(4, 9, 23, 73);
    color_window(page_window, tour_color(2), 0);
    // The longest texts take 16 rows, which leaves row 17 blank above the prompt. A text of 18
    // rows would run into the prompt's row.
    print_text(page_window, page_texts[page]);
    // The prompt stands on the last inside row whatever the text's length.
    locate_window(page_window, 18, 15);
    print_window(page_window, page_prompt);
    color_window(page_window, tour_color(14), 0);
    key_wait();
    // Returning here keeps page 1 from reaching the close_window below with an id that is no
    // longer open.
    if (page == 1) {
        window_walkthrough(); // it closes the page window itself
        return;
    }
    close_window(page_window);
}

} // namespace tesseline
