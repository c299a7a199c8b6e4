// tests/face/identity_test.cpp -- the C++ face and the C-style calls doing the
// same work leave the same screen: scripts of operations run both ways, the
// page, the cursor, the current colour and the stacking compared at every step.
// SPDX-License-Identifier: MIT

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <tesseline/face.h>
#include <tesseline/tesseline.h>

#include "tests/support/fixture.h"
#include "win/win.h"

namespace tesseline {
namespace {

namespace f = tesseline::face;

// Both runners switch over these values, so a new operation needs a case in each, or the two sides
// stop doing the same work. The screen operations ignore the handle.
enum class op {
    open,
    open_in,
    print,
    print_cp437,
    locate,
    scroll_up,
    scroll_down,
    clear,
    colour,
    move,
    activate,
    close,
    release,
    screen_colour,
    screen_clear,
    screen_print,
};

// One operation on handle w (0-7).  text is the face's UTF-8, bytes what the
// C-style calls are given for it (the face's conversion is checked in passing).
struct step {
    op what;
    int w = 0;
    // Their meaning depends on the operation: opening takes top, left, bottom and right in a to d,
    // and colours in e and g; the others use a, or a and b, for a position, a line count, a
    // direction or colours. The scripts fill the fields by order, so text can be given only after
    // all six numbers.
    int a = 0, b = 0, c = 0, d = 0, e = 0, g = 0;
    std::string text = {};
    std::string bytes = {};
};

struct script_case {
    const char* what;
    std::vector<step> steps;
};

// Both runners index with a step's w unchecked, so a script must keep it below this.
constexpr int handles = 8;

struct snapshot {
    std::string page;
    std::pair<int, int> cursor;
    int colour;
    int top, open;
    // One id for each handle, -1 where it holds no window. Comparing them shows that both sides
    // hand out and give up the same ids.
    std::vector<int> ids;
};

snapshot take(const std::vector<int>& ids)
{
    // Everything but the ids is read from the machine's shared state, so a snapshot has to be
    // taken before the next step runs.
    return {testing::page_bytes_now(), testing::cursor_1based(), current_color, top_window, open_count, ids};
}

// The face refuses ints outside 16 bits, while the C-style calls take 16-bit values and could only
// be given a cut one: 70000 would arrive as 4464. The C-style runner uses this to leave such a
// call out, which matches a refusal.
bool fits(std::initializer_list<int> values)
{
    for (const int v : values)
        if (v < -32768 || v > 32767)
            return false;
    return true;
}

std::int16_t n16(int v) { return static_cast<std::int16_t>(v); }

// ---- The two runners ------------------------------------------------------------------

std::vector<snapshot> run_face(const std::vector<step>& steps)
{
    testing::reset_machine();
    std::vector<snapshot> after;
    {
        std::vector<f::text_window> w(handles);
        std::vector<int> released;
        // Asks the handles afresh at every step, so moves, closes and releases show in the next
        // snapshot.
        const auto ids = [&] {
            std::vector<int> result;
            for (const auto& handle : w)
                result.push_back(handle.id());
            return result;
        };
        for (const step& s : steps) {
            f::text_window& h = w[static_cast<std::size_t>(s.w)];
            switch (s.what) {
            // The new window opens before the assignment closes the one the handle held. Both are
            // open for a moment, so the new window cannot get the old one's id; the other runner
            // keeps the same order.
            case op::open: h = f::text_window(s.a, s.b, s.c, s.d); break;
            case op::open_in: h = f::text_window(s.a, s.b, s.c, s.d, f::colour(s.e), f::colour(s.g)); break;
            case op::print: h.print(s.text); break;
            case op::print_cp437: h.print(f::cp437_text{s.bytes}); break;
            case op::locate: h.locate(s.a, s.b); break;
            case op::scroll_up: h.scroll_up(s.a); break;
            case op::scroll_down: h.scroll_down(s.a); break;
            case op::clear: h.clear(); break;
            case op::colour: h.set_colour(f::colour(s.a), f::colour(s.b)); break;
            case op::move: h.move(f::direction(s.a)); break;
            case op::activate: h.activate(); break;
            case op::close: h.close(); break;
            // The window stays open with no handle to close it, so its id is kept for the closing
            // at the end.
            case op::release: released.push_back(h.release()); break;
            case op::screen_colour: f::set_colour(f::colour(s.a), f::colour(s.b)); break;
            case op::screen_clear: f::clear_screen(); break;
            case op::screen_print: f::print_at(s.a, s.b, s.text); break;
            }
            after.push_back(take(ids()));
        }
        // The handles end last first, then the windows let go are closed.
        while (!w.empty())
            w.pop_back();
        for (const int id : released)
            close_window(n16(id));
    }
    // Taken after everything is closed, so the result holds one snapshot more than there are
    // steps.
    after.push_back(take({}));
    return after;
}

std::vector<snapshot> run_c_style(const std::vector<step>& steps)
{
    testing::reset_machine();
    std::vector<snapshot> after;
    // Plain ids stand in for the handles here, with -1 playing the part of an empty one.
    std::vector<int> ids(handles, -1), released;
    for (const step& s : steps) {
        int& id = ids[static_cast<std::size_t>(s.w)];
        switch (s.what) {
        case op::open:
        case op::open_in: {
            // Stays -1 when the numbers do not fit. The old window is still closed below and the
            // id becomes -1, just as when an empty handle is assigned.
            int opened = -1;
            if (fits({s.a, s.b, s.c, s.d})) {
                // A window opened this way takes the current colour, so it is set for the opening
                // and then put back. The face gives the colours to the window alone, and the
                // current colour is compared after every step.
                const std::int16_t caller = current_color;
                if (s.what == op::open_in)
                    color(n16(s.e), n16(s.g));
                opened = open_window(n16(s.a), n16(s.b), n16(s.c), n16(s.d));
                if (s.what == op::open_in)
                    current_color = caller;
            }
            if (id >= 0)
                close_window(n16(id)); // a handle given a new window closes its old one
            id = opened;
            break;
        }
        case op::print:
        // An id of -1 is passed on as it is, since a bad id must be refused just as an empty
        // handle is. The text goes as a C string and so ends at its first NUL.
        case op::print_cp437: print_window(n16(id), s.bytes.c_str()); break;
        case op::locate:
            if (fits({s.a, s.b}))
                locate_window(n16(id), n16(s.a), n16(s.b));
            break;
        case op::scroll_up:
            // The last argument is the direction: 0 scrolls up and 1 scrolls down.
            if (fits({s.a}))
                scroll_window(n16(id), n16(s.a), 0);
            break;
        case op::scroll_down:
            if (fits({s.a}))
                scroll_window(n16(id), n16(s.a), 1);
            break;
        case op::clear: cls_window(n16(id)); break;
        // Not checked for range, and neither are the move and the screen operations, so the
        // scripts must keep their numbers for these within 16 bits.
        case op::colour: color_window(n16(id), n16(s.a), n16(s.b)); break;
        case op::move: move_window(n16(id), n16(s.a)); break;
        case op::activate: activate(n16(id)); break;
        case op::close:
            close_window(n16(id));
            // Forgetting the id makes a second close a call on a bad id, as it is on a closed
            // handle, and keeps the final loop from closing it again.
            id = -1;
            break;
        case op::release:
            released.push_back(id);
            id = -1;
            break;
        case op::screen_colour: color(n16(s.a), n16(s.b)); break;
        case op::screen_clear: cls(); break;
        case op::screen_print:
            locate(n16(s.a), n16(s.b));
            // printf shows 499 characters a call: a longer text takes more calls.
            for (std::size_t at = 0; at < s.bytes.size(); at += 400)
                printf("%s", s.bytes.substr(at, 400).c_str());
            break;
        }
        after.push_back(take(ids));
    }
    // The same order as in the other runner: the handles from last to first, then the released
    // windows.
    for (int w = handles - 1; w >= 0; --w)
        if (ids[static_cast<std::size_t>(w)] >= 0)
            close_window(n16(ids[static_cast<std::size_t>(w)]));
    for (const int r : released)
        close_window(n16(r));
    after.push_back(take({}));
    return after;
}

// ---- The scripts ------------------------------------------------------------------------

std::string lines_of_text(int lines)
{
    // Thirty lines come to 1490 characters, well past one printf call, and they overflow the 17
    // inside rows of the window they are printed in, so it scrolls.
    std::string text;
    for (int i = 0; i < lines; ++i)
        text += "line " + std::to_string(i) + " of a text longer than one piece, wrapping\n";
    return text;
}

// As an example, {op::open_in, 1, 6, 20, 18, 70, 14, 1} opens handle 1 over rows 6 to 18 and
// columns 20 to 70 in yellow on blue. In printed text a character whose code is a control, such as
// U+266A at 0x0D, is expected as a question mark, so the bytes differ there from the plain
// conversion.
const script_case scripts[] = {
    {"windows opened, printed in, moved, restacked and closed",
     {{op::open, 0, 3, 5, 12, 40},
      {op::open_in, 1, 6, 20, 18, 70, 14, 1},
      {op::print, 0, 0, 0, 0, 0, 0, 0, "h\xc3\xa9llo \xe2\x95\x90\xe2\x95\xac \xe2\x98\xba\tend\n",
       "h\x82llo \xCD\xCE \x01\tend\n"},
      {op::print, 1, 0, 0, 0, 0, 0, 0, "line\r\fnew\n\xe2\x99\xaa\xe2\x97\x99\xe2\x97\x8b", "line\r\fnew\n???"},
      {op::locate, 0, 2, 3},
      {op::print, 0, 0, 0, 0, 0, 0, 0, "x", "x"},
      {op::move, 1, 2},
      {op::move, 1, 2},
      {op::move, 0, 3},
      {op::activate, 1},
      {op::scroll_up, 1, 1},
      {op::scroll_down, 0, 2},
      {op::colour, 0, 15, 4},
      {op::print, 0, 0, 0, 0, 0, 0, 0, "red", "red"},
      {op::clear, 1},
      {op::print_cp437, 1, 0, 0, 0, 0, 0, 0, "", "\xC9\xCD\xBB\x0D\x01"},
      {op::open, 2, 1, 1, 25, 80},
      {op::close, 0},
      {op::move, 2, 1},
      {op::print, 2, 0, 0, 0, 0, 0, 0, "", ""}}},
    {"the whole screen and windows over it",
     {{op::screen_colour, 0, 10, 0},
      {op::screen_clear},
      {op::screen_print, 0, 3, 10, 0, 0, 0, 0,
       "Gr\xc3\xbc\xc3\x9f"
       "e \xe2\x80\x93 \xe2\x80\x98quoted\xe2\x80\x99 \xe2\x97\x98\t\xe2\x82\xac\n",
       "Gr\x81\xE1"
       "e - 'quoted' ?\t?\n"},
      {op::screen_print, 0, 24, 1, 0, 0, 0, 0, std::string(700, '#'), std::string(700, '#')},
      {op::open, 0, 2, 2, 10, 30},
      {op::screen_colour, 0, 12, 3},
      {op::open, 1, 5, 5, 20, 60},
      {op::activate, 0},
      {op::screen_print, 0, 1, 75, 0, 0, 0, 0, "wraps at the edge\b\b!", "wraps at the edge\b\b!"}}},
    {"bad input: refused as a bad id is",
     {{op::open, 0, 1, 1, 70000, 10},
      {op::open, 1, 0, 1, 5, 10},
      {op::open, 2, 1, 1, 1, 10},
      {op::print, 0, 0, 0, 0, 0, 0, 0, "into nothing", "into nothing"},
      {op::open, 3, 1, 1, 6, 12},
      {op::locate, 3, 40000, 2},
      {op::locate, 3, 100, 100},
      {op::scroll_up, 3, -70000},
      {op::move, 3, 1},
      {op::move, 3, 4},
      {op::move, 3, 7},
      {op::print, 3, 0, 0, 0, 0, 0, 0, "bad \xc0\x80 \xed\xa0\x80 \xe2\x94", "bad ?? ??? ?"},
      {op::close, 3},
      {op::close, 3},
      {op::clear, 3}}},
    {"handles given new windows, let go of, and long texts",
     {{op::open, 0, 2, 2, 8, 40},
      {op::open, 1, 4, 10, 22, 75},
      {op::print, 1, 0, 0, 0, 0, 0, 0, lines_of_text(30), lines_of_text(30)},
      {op::open, 0, 10, 1, 15, 30},
      {op::release, 1},
      {op::open, 1, 3, 3, 9, 50},
      {op::print, 0, 0, 0, 0, 0, 0, 0, std::string(300, 'z') + "\xc3\xa9", std::string(300, 'z') + "\x82"},
      {op::print, 0, 0, 0, 0, 0, 0, 0, "stops at a NUL" + std::string(1, '\0') + "unseen", "stops at a NUL"}}},
};

TEST(FaceIdentity, FaceAndCStyleCallsLeaveTheSameScreen)
{
    for (const script_case& c : scripts) {
        SCOPED_TRACE(c.what);
        const std::vector<snapshot> face = run_face(c.steps);
        const std::vector<snapshot> c_style = run_c_style(c.steps);
        ASSERT_EQ(face.size(), c_style.size());
        for (std::size_t i = 0; i < face.size(); ++i) {
            // The last snapshot belongs to no step, so it gets a label of its own.
            SCOPED_TRACE(i < c.steps.size() ? "after step " + std::to_string(i + 1) : "after the end");
            EXPECT_EQ(face[i].page, c_style[i].page);
            EXPECT_EQ(face[i].cursor, c_style[i].cursor);
            EXPECT_EQ(face[i].colour, c_style[i].colour);
            EXPECT_EQ(face[i].top, c_style[i].top);
            EXPECT_EQ(face[i].open, c_style[i].open);
            EXPECT_EQ(face[i].ids, c_style[i].ids);
            // Once the screens differ, later steps would mostly repeat the same difference. This
            // leaves the whole test, so the remaining scripts do not run either.
            if (HasFailure())
                return;
        }
        EXPECT_EQ(face.back().open, 0);
    }
}

} // namespace
} // namespace tesseline
