// tests/testing/pilot_test.cpp -- the test kit's pilot on a small program of
// its own: the screen and window table at each wait, keys by name, value and
// text, every way a run can end, fresh globals at each run, and the key
// script's bytes for keys and the mouse.
// SPDX-License-Identifier: MIT

#include <cstdlib>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include <tesseline/face.h>
#include <tesseline/host.h>
#include <tesseline/screen.h>
#include <tesseline/testing.h>

namespace {

using namespace tesseline::testing;
using namespace tesseline::face;

// Shows the name of each key on row 2; F1 opens a window, Esc closes it;
// q returns 0, x calls exit(3), a aborts, t throws, h never waits again.
int sample_main(int argc, char** argv)
{
    if (auto end = tesseline::host_start(argc, argv))
        return *end;
    tesseline::host_guard guard;
    print_at(1, 1, "keys:");
    write_at(25, 1, "status", colour::black, colour::cyan);
    text_window* help = nullptr;
    for (;;) {
        const int key = next_key();
        switch (key) {
        case 'q': delete help; return 0;
        case 'x': std::exit(3);
        case 'a': std::abort();
        case 't': throw std::runtime_error("the sample gave up");
        case 'h':
            for (volatile bool forever = true; forever;) {
            }
            break;
        case key_f1:
            help = new text_window(5, 10, 9, 40, colour::yellow, colour::blue);
            help->print("help");
            break;
        case key_esc:
            delete help;
            help = nullptr;
            break;
        default: write_at(2, 1, key_name(key) + "   ", colour::light_grey); break;
        }
    }
}

TEST(Pilot, RunsToTheFirstWaitAndReadsTheScreen)
{
    pilot run(sample_main);
    ASSERT_TRUE(run.waiting()) << run.ending().message;
    const screen_state& screen = run.screen();
    EXPECT_EQ(screen.row_text(1).substr(0, 5), "keys:");
    EXPECT_EQ(screen.text(25, 1, 6), "status");
    EXPECT_EQ(screen.glyph(1, 1), 'k');
    EXPECT_EQ(screen.attribute(25, 1), 0x30);
    EXPECT_EQ(screen.foreground(25, 1), 0);
    EXPECT_EQ(screen.background(25, 1), 3);
    EXPECT_FALSE(screen.blinks(25, 1));
    EXPECT_EQ(screen.cursor_row, 1);
    EXPECT_EQ(screen.cursor_col, 6);
    EXPECT_EQ(screen.key_reads, 1);
    EXPECT_TRUE(screen.windows.empty());
    EXPECT_EQ(screen.text().size(), 25u * 81u);
    // Off the page: nothing, never a stray read.
    EXPECT_EQ(screen.glyph(26, 1), 0);
    EXPECT_EQ(screen.glyph_text(1, 81), "");
}

TEST(Pilot, PressesKeysByNameValueAndText)
{
    pilot run(sample_main);
    EXPECT_EQ(run.press("Down").screen().text(2, 1, 4), "Down");
    EXPECT_EQ(run.press(tesseline::keys::key_alt_x).screen().text(2, 1, 5), "Alt-X");
    EXPECT_EQ(run.press("shift-f5").screen().text(2, 1, 8), "Shift-F5");
    // Typed text goes in whole; the program stops at its next wait after it.
    EXPECT_EQ(run.type("bcé").screen().text(2, 1, 1), "é");
    EXPECT_EQ(run.screen().key_reads, 1 + 2 + 2 + 2 + 3);
    EXPECT_EQ(run.screens().size(), 5u);
    EXPECT_TRUE(run.failures().empty());
    run.press("Nonesuch").press(-5);
    EXPECT_EQ(run.failures(), "no key is named \"Nonesuch\"\nno key has the value -5\n");
}

TEST(Pilot, ReadsTheWindowTable)
{
    pilot run(sample_main);
    run.press("F1");
    ASSERT_EQ(run.screen().windows.size(), 1u);
    const window_info& help = run.screen().windows[0];
    EXPECT_EQ(help.id, 0);
    EXPECT_EQ(help.top, 5);
    EXPECT_EQ(help.left, 10);
    EXPECT_EQ(help.bottom, 9);
    EXPECT_EQ(help.right, 40);
    EXPECT_EQ(help.attribute, 0x1E);
    EXPECT_EQ(help.cursor_col, 5); // after "help"
    EXPECT_EQ(run.screen().text(6, 11, 4), "help");
    EXPECT_EQ(run.screen().glyph_text(5, 10), "╔");
    ASSERT_NE(run.screen().window(0), nullptr);
    EXPECT_EQ(run.screen().window(1), nullptr);
    run.press("Esc");
    EXPECT_TRUE(run.screen().windows.empty());
    EXPECT_EQ(run.screen().glyph_text(5, 10), " ");
}

TEST(Pilot, EveryEndingEndsTheChildAlone)
{
    struct ending_case {
        const char* keys;
        int status;
        const char* message; // a part of what it wrote on standard error
    };
    const ending_case cases[] = {
        {"q", 0, ""},
        {"x", 3, ""},
        {"\x03", 130, ""}, // Ctrl-C
        {"a", 134, ""},
        {"t", 134, "the sample gave up"},
    };
    for (const ending_case& c : cases) {
        SCOPED_TRACE(std::string("keys \"") + c.keys + "\"");
        pilot run(sample_main);
        run.press("Down").send(c.keys);
        ASSERT_FALSE(run.waiting());
        EXPECT_EQ(run.ending().status, c.status) << run.ending().message;
        EXPECT_NE(run.ending().message.find(c.message), std::string::npos) << run.ending().message;
        // The screen at the end is the program's last.
        EXPECT_EQ(run.screen().text(2, 1, 4), "Down");
        // Input after the end is ignored.
        run.press("q");
        EXPECT_FALSE(run.waiting());
    }
}

TEST(Pilot, ClosingTheKeysEndsAsAScriptRunOut)
{
    pilot run(sample_main, {{}, "sample", 10});
    run.press("Up").close_keys();
    ASSERT_FALSE(run.waiting());
    EXPECT_EQ(run.ending().status, 2);
    EXPECT_EQ(run.ending().message, "sample: key script exhausted at key read 3\n");
}

TEST(Pilot, AProgramThatNeverWaitsIsStopped)
{
    pilot run(sample_main, {{}, "sample", 0.2});
    run.press("h");
    ASSERT_FALSE(run.waiting());
    EXPECT_EQ(run.ending().status, 137);
    EXPECT_NE(run.ending().message.find("without waiting for input"), std::string::npos);
}

TEST(Pilot, GivesTheProgramItsArgumentsAndOutput)
{
    pilot run(
        [](int argc, char** argv) {
            if (auto end = tesseline::host_start(argc, argv))
                return *end;
            tesseline::host_guard guard;
            std::printf("%d %s\n", argc, argc > 1 ? argv[1] : "");
            return tesseline::video_mode() == 7 ? 5 : 6;
        },
        {{"--adapter", "mda", "own"}, "args", 10});
    ASSERT_FALSE(run.waiting());
    EXPECT_EQ(run.ending().status, 5);
    EXPECT_EQ(run.ending().output, "2 own\n");
    EXPECT_EQ(run.ending().message, "");
}

// A program that animates while it watches the keyboard: the pilot's wait
// is its look that finds no key once the key delay has passed.
TEST(Pilot, DrivesAProgramThatPollsTheKeyboard)
{
    pilot run = pilot::run([] {
        long looks = 0;
        for (int keys = 0; keys < 2; ++keys) {
            while (!tesseline::key_waiting())
                ++looks;
            print_at(keys + 1, 1, std::string(1, static_cast<char>(tesseline::read_key())));
        }
        return looks > 0 ? 0 : 1;
    });
    ASSERT_TRUE(run.waiting()) << run.ending().message;
    run.press('a');
    EXPECT_EQ(run.screen().text(1, 1, 1), "a");
    run.press('b');
    EXPECT_EQ(run.screen().text(2, 1, 1), "b");
    EXPECT_EQ(run.ending().status, 0);
}

// A global of the program: each run has its own, from the start.
int runs_seen = 0;

TEST(Pilot, EachRunStartsWithFreshGlobals)
{
    for (int i = 0; i < 2; ++i) {
        pilot run = pilot::run([] {
            ++runs_seen;
            tesseline::color(14, 1);
            const std::int16_t id = tesseline::open_window(3, 3, 6, 20);
            print_at(1, 1, std::to_string(runs_seen) + " " + std::to_string(id));
            return tesseline::read_key();
        });
        ASSERT_TRUE(run.waiting()) << run.ending().message;
        EXPECT_EQ(run.screen().text(1, 1, 3), "1 0");
        run.press('A');
        EXPECT_EQ(run.ending().status, 'A');
    }
    EXPECT_EQ(runs_seen, 0);
}

TEST(Pilot, TellsWhyAProgramCouldNotStart)
{
    pilot run(sample_main, {{"--speed", "nonesuch"}, "sample", 10});
    ASSERT_FALSE(run.waiting());
    EXPECT_EQ(run.ending().status, 2);
    EXPECT_NE(run.ending().message.find("nonesuch"), std::string::npos) << run.ending().message;
    // A program that asks for a terminal of its own is refused one, even
    // where the tests run in one.
    pilot asking([](int, char**) { return tesseline::host_start_terminal(); });
    EXPECT_EQ(asking.ending().status, 2);
    EXPECT_NE(asking.ending().message.find("terminal"), std::string::npos) << asking.ending().message;
}

// Each input read, key or mouse, on a row of its own: kind, cell, button,
// buttons held and modifiers.
int input_lister()
{
    tesseline::mouse_reset();
    for (int row = 1;; ++row) {
        tesseline::input_event event;
        tesseline::read_input(&event);
        if (event.kind == tesseline::input_key && event.key == 'q')
            return 0;
        print_at(row, 1, std::to_string(event.kind) + " " + std::to_string(event.row) + "," +
                             std::to_string(event.col) + " " + std::to_string(event.button) + " " +
                             std::to_string(event.buttons) + " " + std::to_string(event.modifiers));
    }
}

TEST(Pilot, ClicksDragsAndTurnsTheWheelAtCells)
{
    using namespace tesseline;
    pilot run = pilot::run(input_lister);
    run.click(3, 10);
    EXPECT_EQ(run.screen().text(1, 1, 12), "2 3,10 0 1 0");
    EXPECT_EQ(run.screen().text(2, 1, 12), "3 3,10 0 0 0");
    run.drag(5, 1, 5, 3, mouse_right, with_ctrl);
    // The right button is the mouse calls' 1, held as bit 2; Ctrl is bit 2.
    EXPECT_EQ(run.screen().text(3, 1, 11), "2 5,1 1 2 2");
    EXPECT_EQ(run.screen().text(4, 1, 12), "4 5,2 -1 2 2");
    EXPECT_EQ(run.screen().text(5, 1, 12), "4 5,3 -1 2 2");
    EXPECT_EQ(run.screen().text(6, 1, 11), "3 5,3 1 0 2");
    run.wheel(12, 40, false);
    EXPECT_EQ(run.screen().text(7, 1, 7), "6 12,40");
    run.press("q");
    EXPECT_EQ(run.ending().status, 0) << run.ending().message;
}

TEST(KeyScript, KeysByNameAndTheirBytes)
{
    struct key_case {
        const char* name;
        int key;
        const char* bytes;
        std::size_t size;
    };
    using namespace tesseline::keys;
    const key_case cases[] = {
        {"Down", key_down, "\0P", 2},  {"alt-x", key_alt_x, "\0-", 2}, {"Enter", 13, "\r", 1},
        {"Esc", 27, "\x1b", 1},        {"Ctrl-C", 3, "\x03", 1},       {"a", 'a', "a", 1},
        {"A", 'A', "A", 1},            {"╔", 0xC9, "\xC9", 1},         {"Shift-Tab", key_shift_tab, "\0\x0f", 2},
        {"Nonesuch", 0, "", 0},
    };
    for (const key_case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(key_named(c.name), c.key);
        EXPECT_EQ(key_bytes(c.key), std::string(c.bytes, c.size));
    }
    EXPECT_EQ(key_bytes(0x4801), "");
    EXPECT_EQ(key_bytes(0x10000), "");
}

TEST(KeyScript, MouseInputsInTheTerminalsReportForm)
{
    EXPECT_EQ(mouse_press_bytes(3, 10), "\x1b[<0;10;3M");
    EXPECT_EQ(mouse_release_bytes(3, 10, tesseline::mouse_right), "\x1b[<2;10;3m");
    EXPECT_EQ(mouse_press_bytes(25, 80, tesseline::mouse_middle, with_shift | with_ctrl), "\x1b[<21;80;25M");
    EXPECT_EQ(mouse_move_bytes(7, 20, true), "\x1b[<32;20;7M");
    EXPECT_EQ(mouse_move_bytes(7, 20), "\x1b[<35;20;7M");
    EXPECT_EQ(mouse_wheel_bytes(12, 40, true), "\x1b[<64;40;12M");
    EXPECT_EQ(mouse_wheel_bytes(12, 40, false, with_alt), "\x1b[<73;40;12M");
}

} // namespace
