// demo/walkthrough.cpp -- page 1's walkthrough: four overlapping windows
// opened, re-activated, moved, scrolled and closed, one key at a time.
// SPDX-License-Identifier: MIT

#include <initializer_list>

#include <tesseline/tesseline.h>

#include "demo/demo.h"
#include "sys/sys.h"

namespace tesseline {

static void print_all(std::int16_t id, std::initializer_list<const char*> strings)
{
    for (const char* s : strings)
        print_window(id, s);
}

// Twenty-three key waits in all: one for the page's text (already read by
// tour_page), four for the four windows, ten for the moves, one more with no
// prompt of its own, and seven for the prompts that follow.
void window_walkthrough()
{
    color(tour_color(1), 0);
    const std::int16_t one = open_window(7, 14, 18, 50);
    print_all(one, {" We are now inside this window.", "\n It is the current active window,",
                    "\n the one on top of all the others.", "\n Now more windows will be opened,",
                    "\n one over the other.", "\n Press any key when ready.."});
    key_wait();

    color(tour_color(4), 0);
    const std::int16_t two = open_window(1, 23, 12, 60);
    print_all(two, {" This is our second window", "\n\n Press any key when ready.."});
    key_wait();

    color(tour_color(15), 0);
    const std::int16_t three = open_window(9, 43, 20, 80);
    print_all(three, {" This is our third window", "\n\n Press any key when ready.."});
    key_wait();

    color(tour_color(10), 0);
    const std::int16_t four = open_window(14, 1, 25, 37);
    // Ten rows fill the inside exactly; the last stops short of the edge, so
    // nothing scrolls.
    print_all(four, {" This is our fourth window. The", "\n windows were placed so that each",
                     "\n one overlaps the one beneath it.", "\n With these windows open, any one",
                     "\n of them can be called up at any", "\n time, just by giving its number.",
                     "\n So let us call window two, from", "\n beneath three and four in the",
                     "\n pile, back to the top.", "\n Ready? Press any key... "});
    key_wait();

    // Window two comes up over three and four with its old text, then
    // clears; what it now covers of them waits in its save buffer.
    cls_window(two);
    print_all(two, {" Notice how this window became", "\n active, restoring what lies under",
                    "\n it and what is inside it.", "\n Now let us show other things that",
                    "\n TESSELINE can do: we will move", "\n this window ten columns to the",
                    "\n right, one column for each key.", "\n Press any key ten times."});
    for (int i = 0; i < 10; ++i) {
        key_wait();
        move_window(two, 2);
    }
    key_wait();

    cls_window(two);
    print_all(two, {" I am going  to  demonstrate  the ", "\n scrolling capabilities  of  each ",
                    "\n window.\n\n   Press any key when ", "ready... "});
    key_wait();

    // From the tenth line on, each line feed lands on the last inside row
    // and scrolls the inside up.
    char line[100];
    cls_window(one);
    for (std::int16_t n = 1; n <= 25; ++n) {
        format_string(line, sizeof line, " This is scrolling up %d\n", n);
        print_window(one, line);
    }
    cls_window(four);
    for (std::int16_t n = 1; n <= 25; ++n) {
        format_string(line, sizeof line, " This is scrolling up %d\n", n);
        print_window(four, line);
    }
    // Each line goes in at the top while the others move down one row.
    for (std::int16_t n = 25; n >= 10; --n) {
        scroll_window(four, 1, 1);
        locate_window(four, 1, 1);
        format_string(line, sizeof line, "  This is a scrolling down %d", n - 9);
        print_window(four, line);
    }
    locate_window(four, 10, 1);
    print_window(four, "\n Press any key to continue...");
    key_wait();

    cls_window(one);
    print_all(one, {" We are back in window one. Now", "\n you can start to see the power of",
                    "\n just four windows, and TESSELINE", "\n lets you have up to", "\n 255! \n",
                    "\n Press any key when ready..."});
    key_wait();
    close_window(one);

    cls_window(three);
    print_all(three, {"\n Now lets close them all\n", "\n Press any key when ready..."});
    key_wait();
    close_window(three);

    cls_window(four);
    print_all(four, {" Now lets close window 4", "\n Press any key when ready..."});
    key_wait();
    close_window(four);

    cls_window(two);
    print_all(two, {" This is the last one. Watch how", "\n the window below it becomes the",
                    "\n active one as we close all the", "\n windows on top of it, one after", "\n the other.",
                    "\n Press any key when ready..."});
    key_wait();
    close_window(two);

    // The page window has lain under the four all along; it clears in the
    // frame colour it took after its prompt, then writes in the text colour.
    cls_window(page_window);
    color_window(page_window, tour_color(2), 0);
    print_all(page_window,
              {"\n We made it back here and thats all folks...", "\n Thank you and have fun, writting applications."});
    locate_window(page_window, 18, 15);
    print_window(page_window, page_prompt);
    key_wait();
    close_window(page_window);
}

} // namespace tesseline
