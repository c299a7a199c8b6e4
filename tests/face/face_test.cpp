// tests/face/face_test.cpp -- the C++ face on its own terms: the window
// handle's ownership, calls on an empty handle or with ints out of range, what
// the queries tell, the UTF-8 conversion, and keys read as one value.
// SPDX-License-Identifier: MIT

#include <string>
#include <utility>

#include <gtest/gtest.h>

#include <tesseline/face.h>
#include <tesseline/host.h>

#include "sys/sys.h"
#include "tests/support/fixture.h"
#include "win/win.h"

namespace tesseline {
namespace {

using namespace tesseline::face;
using Face = testing::machine_test;

// ---- Ownership --------------------------------------------------------------------------

TEST_F(Face, HandleOpensClosesMovesAndLetsGo)
{
    {
        text_window a(3, 3, 10, 30);
        ASSERT_TRUE(a.is_open());
        EXPECT_EQ(a.id(), 0);
        text_window b = std::move(a);
        EXPECT_FALSE(a);
        EXPECT_EQ(a.id(), -1);
        EXPECT_EQ(b.id(), 0);
        EXPECT_EQ(windows_open(), 1);

        text_window c(5, 5, 12, 40);
        c = std::move(b); // c's own window closes, then it holds b's
        EXPECT_EQ(windows_open(), 1);
        EXPECT_EQ(c.id(), 0);

        text_window d(6, 6, 9, 20);
        const int kept = d.release();
        EXPECT_FALSE(d);
        EXPECT_EQ(windows_open(), 2);
        EXPECT_EQ(close_window(static_cast<std::int16_t>(kept)), 0);
    }
    EXPECT_EQ(windows_open(), 0);
    EXPECT_EQ(testing::first_cell_not_blank(0x07), ""); // everything put back
    EXPECT_EQ(live_allocations(), 0);
}

TEST_F(Face, HandleThatCouldNotOpenIsEmptyAndDoesNothing)
{
    struct empty_case {
        const char* what;
        text_window (*make)();
    };
    const empty_case cases[] = {
        {"off the screen", [] { return text_window(20, 70, 30, 90); }},
        {"one row high", [] { return text_window(5, 5, 5, 20); }},
        {"outside 16 bits", [] { return text_window(1, 1, 65536 + 10, 20); }},
        {"no memory",
         [] {
             fail_allocation(1);
             return text_window(2, 2, 10, 10);
         }},
        {"default", [] { return text_window(); }},
    };
    for (const empty_case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::reset_machine();
        testing::fill_pattern();
        const std::string page = testing::page_bytes_now();
        text_window w = c.make();
        EXPECT_FALSE(w.is_open());
        EXPECT_FALSE(w.print("text"));
        EXPECT_FALSE(w.print(cp437_text{"text"}));
        EXPECT_FALSE(w.locate(1, 1));
        EXPECT_FALSE(w.scroll_up());
        EXPECT_FALSE(w.scroll_down());
        EXPECT_FALSE(w.clear());
        EXPECT_FALSE(w.set_colour(colour::white));
        EXPECT_FALSE(w.move(direction::right));
        EXPECT_FALSE(w.activate());
        EXPECT_FALSE(w.is_on_top());
        EXPECT_EQ(w.frame(), rectangle{});
        EXPECT_EQ(w.cursor(), position{});
        EXPECT_FALSE(w.close());
        EXPECT_EQ(testing::page_bytes_now(), page);
    }
}

// A window closed behind the handle's back, and its id given to the next
// window: the handle must know that window is not its own, and neither its
// calls nor its end may touch it.
TEST_F(Face, HandleWhoseWindowClosedElsewhereLeavesTheIdsNextWindowAlone)
{
    std::int16_t reused = -1;
    std::string page;
    {
        text_window stale(3, 3, 10, 30);
        const std::int16_t id = static_cast<std::int16_t>(stale.id());
        ASSERT_EQ(close_window(id), 0);
        reused = open_window(5, 5, 12, 40);
        ASSERT_EQ(reused, id);
        print_window(reused, "mine");
        // One more on top, so that a call bringing the reused window up
        // would show on the screen.
        const std::int16_t above = open_window(8, 20, 20, 70);
        ASSERT_GE(above, 0);
        page = testing::page_bytes_now();

        EXPECT_FALSE(stale.is_open());
        EXPECT_EQ(stale.id(), -1);
        EXPECT_FALSE(stale.print("x"));
        EXPECT_FALSE(stale.activate());
        EXPECT_FALSE(stale.move(direction::left));
        EXPECT_EQ(stale.frame(), rectangle{});
        text_window moved = std::move(stale); // still stale after a move
        EXPECT_FALSE(moved);
        EXPECT_EQ(testing::page_bytes_now(), page);
        EXPECT_EQ(top_window, above);
    }
    EXPECT_TRUE(is_open_window(reused));
    EXPECT_EQ(windows_open(), 2);
    EXPECT_EQ(testing::page_bytes_now(), page);
}

TEST_F(Face, IntsOutsideSixteenBitsAreRefused)
{
    text_window w(4, 4, 12, 40);
    w.print("abc");
    const std::string page = testing::page_bytes_now();
    // 65536 + 2 would be row 2 once cut to 16 bits: it must not be taken so.
    EXPECT_FALSE(w.locate(65536 + 2, 1));
    EXPECT_FALSE(w.locate(1, -40000));
    EXPECT_FALSE(w.scroll_up(65536 + 1));
    EXPECT_FALSE(w.scroll_down(1 << 20));
    EXPECT_FALSE(print_at(65536 + 3, 1, "x"));
    EXPECT_EQ(testing::page_bytes_now(), page);
    EXPECT_EQ(w.cursor(), (position{1, 4}));
    EXPECT_TRUE(w.locate(32767, 32767)); // in range: cut back to the last inside cell
    EXPECT_EQ(w.cursor(), (position{7, 35}));
}

// ---- What the queries tell --------------------------------------------------------------

TEST_F(Face, QueriesTellTheFrameCursorAndStacking)
{
    EXPECT_EQ(top_window_id(), -1);
    text_window a(2, 3, 10, 30, colour::yellow, colour::blue);
    text_window b(5, 10, 15, 50);
    EXPECT_EQ(current_color, 7); // the colours given are the window's alone
    EXPECT_EQ(windows_open(), 2);
    EXPECT_TRUE(b.is_on_top());
    EXPECT_FALSE(a.is_on_top());
    EXPECT_EQ(a.frame(), (rectangle{2, 3, 10, 30}));
    EXPECT_EQ(testing::attr_at(2, 3), 0x1E);

    a.print("ab\ncd");
    EXPECT_TRUE(a.is_on_top());
    EXPECT_EQ(top_window_id(), a.id());
    EXPECT_EQ(a.cursor(), (position{2, 3}));

    EXPECT_TRUE(a.move(direction::down));
    EXPECT_EQ(a.frame(), (rectangle{3, 3, 11, 30}));
    EXPECT_EQ(a.cursor(), (position{2, 3})); // the cursor goes with the frame
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(b.move(direction::up));
    EXPECT_FALSE(b.move(direction::up)); // at row 1: no further, but brought up
    EXPECT_EQ(b.frame(), (rectangle{1, 10, 11, 50}));
    EXPECT_TRUE(b.is_on_top());

    b.close();
    EXPECT_EQ(windows_open(), 1);
    EXPECT_EQ(top_window_id(), a.id());
}

// ---- Text ---------------------------------------------------------------------------------

TEST(FaceText, Utf8IntoCodePage437)
{
    struct text_case {
        const char* what;
        std::string utf8;
        std::string cp437;
    };
    const text_case cases[] = {
        {"ASCII as itself, controls too", "Az 09~\t\n\r", "Az 09~\t\n\r"},
        {"the code page's letters and lines", "\xc3\xa9\xc3\x87\xc3\xbf\xe2\x95\x90\xe2\x94\x80\xe2\x96\x88",
         "\x82\x80\x98\xCD\xC4\xDB"},
        {"the control codes' glyphs", "\xe2\x98\xba\xe2\x99\xaa\xe2\x8c\x82", "\x01\x0D\x7F"},
        {"no-break space, sharp s, micro", "\xc2\xa0\xc3\x9f\xc2\xb5", "\xFF\xE1\xE6"},
        {"quotes and dashes made plain", "\xe2\x80\x98\xe2\x80\x99\xe2\x80\x9c\xe2\x80\x9d\xe2\x80\x93\xe2\x80\x94",
         "''\"\"--"},
        {"no glyph: the euro, an emoji", "\xe2\x82\xac\xf0\x9f\x98\x80", "??"},
        {"a stray continuation byte, a bad lead",
         "\x80\xff"
         "a",
         "??a"},
        {"overlong forms are not UTF-8", "\xc0\xaf\xe0\x80\xaf", "?????"},
        {"a surrogate is not UTF-8", "\xed\xa0\x80", "???"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", "????"},
        {"broken off by the next character",
         "\xe2\x95"
         "a\xe2",
         "?a?"},
    };
    for (const text_case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(to_cp437(c.utf8), c.cp437);
    }
}

// ---- Keys -----------------------------------------------------------------------------------

TEST_F(Face, KeysComeAsOneValueEach)
{
    host_options options;
    options.use_terminal = false;
    options.has_key_script = true;
    // The length is given because the script holds zero bytes: without it the string would end
    // after "a". Each zero and the code after it make one key, so six bytes give four keys.
    options.key_script = std::string("a\0;\0\x2d\x1b", 6);
    options.key_delay = 0.5;
    ASSERT_EQ(host_start(options), 0);
    EXPECT_EQ(next_key(), 'a');
    // The delay holds back the next scripted key longer than this wait but not longer than the
    // following one. The wait that runs out uses up no key: F1 is still there for the next call.
    EXPECT_EQ(next_key_within(100), key_none);
    EXPECT_EQ(next_key_within(1000), key_f1);
    EXPECT_FALSE(key_waiting());
    EXPECT_EQ(next_key(), key_alt_x);
    EXPECT_EQ(key_name(next_key()), "Esc");
    host_stop();
}

} // namespace
} // namespace tesseline
