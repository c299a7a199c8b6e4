// tests/host/mouse_run_test.cpp -- the mouse in a run: the key script's mouse escape
// and byte form, the driver's calls and read_input fed from a script, the
// pointer drawn over the picture alone, a terminal's report to a page cell,
// and a program on a pseudo-terminal asking for the mouse.
// SPDX-License-Identifier: MIT

#include <cstdio>
#include <iterator>
#include <sstream>
#include <vector>

#include <unistd.h>

#include <tesseline/host.h>
#include <tesseline/tesseline.h>

#include "host/host.h"
#include "screen/screen.h"
#include "tests/host/pty_child.h"
#include "tests/support/fixture.h"
#include "tests/support/headless.h"
#include "tests/support/terminal_model.h"

namespace tesseline {
namespace {

using testing::machine_test;
using testing::read_file;

// Follows the mouse from script text to the events a program reads. unescape_keys turns \m escapes
// into the bytes a terminal would report, script_mouse_item reads such bytes back as a
// mouse_input, and the driver's calls then give state, counts and events. The fixture's headless
// builds options for a host fed by such a script; mouse_reset has to come before a test expects
// mouse input, since items met earlier give nothing. The last part types real reports at programs
// on a pseudo-terminal and compares what they say.
constexpr std::size_t record_bytes = 4002;

// The process id keeps test programs that run at the same time off each other's files.
std::string temp_path(const std::string& name)
{
    return "/tmp/tesseline-mouse-run-test-" + std::to_string(getpid()) + "-" + name;
}

// A --keys text as the script it stands for.
std::string script(const std::string& text)
{
    // A mistake in the text fails the test through the EXPECT, with the message from
    // unescape_keys, but the test still goes on with whatever keys holds.
    std::string keys, error;
    EXPECT_TRUE(unescape_keys(text, keys, error)) << text << ": " << error;
    return keys;
}

// The three paths are the same for all tests of one process, so TearDown removes the files and no
// test can read records left by an earlier one.
struct mouse_run_test : machine_test {
    std::string pages = temp_path("pages");
    std::string frames = temp_path("frames");
    std::string cast = temp_path("cast");

    void TearDown() override
    {
        machine_test::TearDown();
        // Takes away a refill the test may have set, so that none is left for the next one.
        set_script_refill(nullptr);
        std::remove(pages.c_str());
        std::remove(frames.c_str());
        std::remove(cast.c_str());
    }

    // A run without a terminal, its input the script alone. The recording is not set here: a test
    // that wants one puts cast into options.record itself.
    host_options headless(const std::string& keys_text)
    {
        host_options options;
        options.use_terminal = false;
        options.has_key_script = true;
        options.key_script = script(keys_text);
        options.speed = host_speed::instant;
        options.dump_pages = pages;
        options.dump_frames = frames;
        return options;
    }
};

// ---- The escape and the byte form --------------------------------------------------------

TEST(MouseEscape, EveryEventAndModifierAsTheTerminalsReport)
{
    struct case_ {
        const char* text;
        const char* bytes;
    };
    // The escape names the row first, a report the column, so 3,10 becomes 10;3. The first number
    // is the button (0 left, 1 middle, 2 right, 3 none), plus 32 for motion or 64 for the wheel,
    // plus 4 for Shift, 8 for Alt and 16 for Ctrl. So ctrl-drag is 32 + 16 = 48, a bare move 32 +
    // 3 = 35, and shift-ctrl-alt-click-right 2 + 4 + 16 + 8 = 30. A click is a press and a release
    // at the same cell.
    const case_ cases[] = {
        {"\\m{press 3,10}", "\x1b[<0;10;3M"},
        {"\\m{press-left 3,10}", "\x1b[<0;10;3M"},
        {"\\m{press-middle 1,1}", "\x1b[<1;1;1M"},
        {"\\m{press-right 25,80}", "\x1b[<2;80;25M"},
        {"\\m{release-right 5,1}", "\x1b[<2;1;5m"},
        {"\\m{click 3,10}", "\x1b[<0;10;3M\x1b[<0;10;3m"},
        {"\\m{drag 7,20}", "\x1b[<32;20;7M"},
        {"\\m{drag-right 7,20}", "\x1b[<34;20;7M"},
        {"\\m{move 2,2}", "\x1b[<35;2;2M"},
        {"\\m{wheel-up 12,40}", "\x1b[<64;40;12M"},
        {"\\m{wheel-down 12,40}", "\x1b[<65;40;12M"},
        {"\\m{shift-press 1,2}", "\x1b[<4;2;1M"},
        {"\\m{ctrl-drag 7,20}", "\x1b[<48;20;7M"},
        {"\\m{alt-wheel-up 1,1}", "\x1b[<72;1;1M"},
        {"\\m{shift-ctrl-alt-click-right 9,9}", "\x1b[<30;9;9M\x1b[<30;9;9m"},
        {"a\\m{move 1,1}\\e", "a\x1b[<35;1;1M\x1b"},
    };
    for (const case_& c : cases) {
        std::string keys, error;
        EXPECT_TRUE(unescape_keys(c.text, keys, error)) << c.text << ": " << error;
        EXPECT_EQ(keys, c.bytes) << c.text;
    }
}

// On a mistake unescape_keys returns false and its message gives the byte where the escape starts,
// counted from 1: in ab\mx that is byte 3.
TEST(MouseEscape, MistakesAreToldWithTheEscape)
{
    struct case_ {
        const char* text;
        const char* error;
    };
    // Some rows hold the whole message and others only the telling part, hence the search with
    // find below. A modifier is taken once: shift-shift-press loses its first shift, and the
    // remaining shift-press is looked up as an event and not found. move takes no button. The
    // cells 0,10 and 26,10 and 3,81 lie one step outside the page; a wrong separator, a trailing
    // space or a missing column is refused as well.
    const case_ cases[] = {
        {"\\m", "--keys: bad mouse escape at byte 1: \\m is followed by {EVENT ROW,COL}"},
        {"ab\\mx", "--keys: bad mouse escape at byte 3: \\m is followed by {EVENT ROW,COL}"},
        {"\\m{click 3,10", "--keys: bad mouse escape \\m{click 3,10 (at byte 1): no closing brace"},
        {"\\m{click}", "--keys: bad mouse escape \\m{click} (at byte 1): no cell (ROW,COL after the event)"},
        {"\\m{tap 1,1}", "--keys: bad mouse escape \\m{tap 1,1} (at byte 1): unknown event 'tap' (press, release, "
                         "click, drag, each -left, -right or -middle; move, wheel-up, wheel-down)"},
        {"\\m{move-left 1,1}", "unknown event 'move-left'"},
        {"\\m{shift-shift-press 1,1}", "unknown event 'shift-press'"},
        {"\\m{click 0,10}", "the cell is ROW,COL, rows 1-25 and columns 1-80"},
        {"\\m{click 26,10}", "the cell is ROW,COL"},
        {"\\m{click 3,81}", "the cell is ROW,COL"},
        {"\\m{click 3;10}", "the cell is ROW,COL"},
        {"\\m{click 3,10 }", "the cell is ROW,COL"},
        {"\\m{click 3,}", "the cell is ROW,COL"},
    };
    for (const case_& c : cases) {
        std::string keys, error;
        EXPECT_FALSE(unescape_keys(c.text, keys, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
    }
}

// script_mouse_item returns how many bytes the item at the given place takes, or 0 when they lack
// the report form and are to be read as keys. A well-formed report that says nothing useful still
// has its length, so it can be skipped whole, and meaningful is then false.
TEST(MouseScriptItem, ExactlyTheReportFormIsOneItem)
{
    struct case_ {
        const char* what;
        std::string bytes;
        std::size_t length; // 0: keys, byte for byte
        bool meaningful;
        std::int16_t kind, button, modifiers, row, col;
    };
    // The length covers the report alone: the zz after the release is left for later. Reports
    // number the middle button 1 and the right 2, the driver the other way round. 48 is 32 + 16, a
    // left drag with Ctrl; 77 is 64 + 1 + 4 + 8, wheel down with Shift and Alt. A number of five
    // digits is refused even though its value, 0, would do.
    const case_ cases[] = {
        {"press", "\x1b[<0;10;3M", 10, true, input_press, mouse_left, 0, 3, 10},
        {"the terminal's middle is the driver's 2", "\x1b[<1;1;1M", 9, true, input_press, mouse_middle, 0, 1, 1},
        {"release right", "\x1b[<2;80;25mzz", 11, true, input_release, mouse_right, 0, 25, 80},
        {"drag with ctrl", "\x1b[<48;20;7M", 11, true, input_move, mouse_left, mouse_ctrl, 7, 20},
        {"move with no button", "\x1b[<35;2;2M", 10, true, input_move, -1, 0, 2, 2},
        {"wheel down, shift and alt", "\x1b[<77;40;12M", 12, true, input_wheel_down, -1, mouse_shift | mouse_alt, 12,
         40},
        {"a cell off the page is skipped", "\x1b[<0;81;3M", 10, false, 0, 0, 0, 0, 0},
        {"row 0 too", "\x1b[<0;1;0M", 9, false, 0, 0, 0, 0, 0},
        {"a wheel release means nothing", "\x1b[<64;1;1m", 10, false, 0, 0, 0, 0, 0},
        {"nor a fourth button", "\x1b[<3;1;1M", 9, false, 0, 0, 0, 0, 0},
        {"ESC [ < then a letter", "\x1b[<a", 0, false, 0, 0, 0, 0, 0},
        {"cut short", "\x1b[<0;10;3", 0, false, 0, 0, 0, 0, 0},
        {"no digits", "\x1b[<;10;3M", 0, false, 0, 0, 0, 0, 0},
        {"another final", "\x1b[<0;10;3~", 0, false, 0, 0, 0, 0, 0},
        {"too many digits", "\x1b[<00000;1;1M", 0, false, 0, 0, 0, 0, 0},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.what);
        mouse_input input;
        bool meaningful = false;
        ASSERT_EQ(script_mouse_item(c.bytes, 0, input, meaningful), c.length);
        // With plain keys, or a report that means nothing, there is no input to compare.
        if (c.length == 0)
            continue;
        ASSERT_EQ(meaningful, c.meaningful);
        if (!meaningful)
            continue;
        EXPECT_EQ(input.kind, c.kind);
        EXPECT_EQ(input.button, c.button);
        EXPECT_EQ(input.modifiers, c.modifiers);
        EXPECT_EQ(input.row, c.row);
        EXPECT_EQ(input.col, c.col);
    }
}

// ---- The driver's calls, headless ---------------------------------------------------------

TEST_F(mouse_run_test, NoHostNoMouseAndNothingEnds)
{
    // -5 is no cell of the page, so a call that wrote to row or col would show. Without a host the
    // queries answer 0 and leave both alone; button 3 does not exist and gives -1.
    std::int16_t row = -5, col = -5;
    EXPECT_EQ(mouse_reset(), 0);
    mouse_show();
    mouse_moves(1);
    EXPECT_EQ(mouse_state(&row, &col), 0);
    EXPECT_EQ(mouse_presses(mouse_left, &row, &col), 0);
    EXPECT_EQ(mouse_releases(mouse_right, &row, &col), 0);
    EXPECT_EQ(mouse_presses(3, &row, &col), -1);
    EXPECT_EQ(row, -5);
    EXPECT_EQ(col, -5);
    // read_input waits for keys too: as a key read, it ends the program.
    input_event event;
    EXPECT_EXIT(read_input(&event), ::testing::ExitedWithCode(1), "an input was read, but no host is started");
}

TEST_F(mouse_run_test, ResetStateAndCountsFromAScript)
{
    ASSERT_EQ(host_start(headless("\\m{press 3,10}\\m{drag 4,12}\\m{release 4,12}\\m{press-right 9,9}x")), 0);
    std::int16_t row = 0, col = 0;
    EXPECT_EQ(mouse_state(&row, &col), 0); // before the reset: no mouse
    EXPECT_EQ(mouse_reset(), 3);
    EXPECT_EQ(mouse_state(&row, &col), 0);
    EXPECT_EQ(row, 13); // the middle of the page
    EXPECT_EQ(col, 41);
    EXPECT_EQ(read_key(), 'x'); // the mouse items on the way reach the mouse alone
    // The left button was pressed and let go on the way to x, so the right one is the only one
    // still held.
    EXPECT_EQ(mouse_state(&row, &col), mouse_right_bit);
    EXPECT_EQ(row, 9);
    EXPECT_EQ(col, 9);
    // The cell is where the press happened, 3,10, and not where the pointer has gone since.
    EXPECT_EQ(mouse_presses(mouse_left, &row, &col), 1);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(col, 10);
    EXPECT_EQ(mouse_presses(mouse_left, &row, &col), 0); // counted again from 0
    EXPECT_EQ(row, 3);                                   // and the cell left as it was
    EXPECT_EQ(mouse_releases(mouse_left, &row, &col), 1);
    EXPECT_EQ(row, 4);
    EXPECT_EQ(col, 12);
    // The cell may be left out by passing null pointers; the count comes all the same.
    EXPECT_EQ(mouse_presses(mouse_right, nullptr, nullptr), 1);
    EXPECT_EQ(mouse_releases(mouse_middle, nullptr, nullptr), 0);
    EXPECT_EQ(mouse_releases(-1, nullptr, nullptr), -1);
    // A reset forgets it all.
    EXPECT_EQ(mouse_reset(), 3);
    EXPECT_EQ(mouse_state(&row, &col), 0);
    EXPECT_EQ(mouse_presses(mouse_right, nullptr, nullptr), 0);
    host_stop();
    // What counts is the read that gave x; the four mouse items taken during it add nothing.
    EXPECT_EQ(run_key_reads(), 1);
}

TEST_F(mouse_run_test, LooksTakeTheMouseItemsAsTheyComeDue)
{
    // Each item is due --key-delay after the program looks: a poll loop
    // sees the press, then the release, then the key.
    host_options options = headless("\\m{press 2,2}\\m{release 2,2}k");
    options.key_delay = 0.01;
    ASSERT_EQ(host_start(options), 0);
    mouse_reset();
    std::vector<int> seen;
    while (!key_waiting()) {
        // Both this call and key_waiting count as looks, so time moves on towards the next item
        // even though the loop never waits.
        const int held = mouse_state(nullptr, nullptr);
        // Only a change is stored, so the result does not depend on how often the loop goes round
        // between two items.
        if (seen.empty() || seen.back() != held)
            seen.push_back(held);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, mouse_left_bit, 0}));
    // This is key read 1, which is why the message expected below speaks of key read 2.
    EXPECT_EQ(read_key(), 'k');
    // Three items, each due 0.01 s after the one before, make 0.03 s.
    EXPECT_NEAR(host_adapter_seconds(), 0.03, 0.002);
    // A look at the mouse ends a run whose script has run out, as key_waiting does.
    EXPECT_EXIT(
        for (;;) mouse_presses(mouse_left, nullptr, nullptr), ::testing::ExitedWithCode(2),
        "key script exhausted at key read 2");
}

TEST_F(mouse_run_test, ShowsAndHidesAreCountedAsTheDriverCountsThem)
{
    host_options options = headless("");
    options.record = cast;
    ASSERT_EQ(host_start(options), 0);
    mouse_show(); // no mouse yet: nothing
    mouse_reset();
    int row, col;
    EXPECT_FALSE(mouse_pointer_at(row, col)); // hidden after a reset
    struct step {
        bool show;
        bool shown;
    };
    // The steps fit a count that is -1 after a reset, with the pointer shown at 0. The second show
    // does not lift it above 0, so one hide is enough to hide the pointer; two hides bring it to
    // -2, and then the first show reaches only -1 and the second shows it.
    const step steps[] = {{true, true}, {true, true}, {false, false}, {false, false},
                          {true, false}, {true, true}, {false, false}};
    for (const step& s : steps) {
        s.show ? mouse_show() : mouse_hide();
        EXPECT_EQ(mouse_pointer_at(row, col), s.shown);
    }
    mouse_show();
    // The pointer is shown at this point, so it is the reset that hides it.
    mouse_reset(); // hidden again
    EXPECT_FALSE(mouse_pointer_at(row, col));
}

// ---- read_input ---------------------------------------------------------------------------

TEST_F(mouse_run_test, ReadInputGivesKeysAndMouseInScriptOrder)
{
    // \0H is a key of two bytes, a zero and then H. H is 48h, and read_input gives the pair as the
    // single key 4800h.
    ASSERT_EQ(host_start(headless("a\\m{shift-press 3,10}\\0H\\m{drag 5,12}\\m{move 6,6}"
                                  "\\m{release 5,12}\\m{wheel-up 1,80}\\m{alt-wheel-down 2,79}")),
              0);
    mouse_reset();
    struct expected {
        std::int16_t kind;
        int key;
        std::int16_t row, col, button, buttons, modifiers;
    };
    // The move with no button is not asked for: it moves the pointer alone.
    const expected events[] = {
        {input_key, 'a', 13, 41, -1, 0, 0},
        {input_press, 0, 3, 10, mouse_left, mouse_left_bit, mouse_shift},
        {input_key, 0x4800, 3, 10, -1, mouse_left_bit, 0}, // Up: both codes, one event
        {input_move, 0, 5, 12, -1, mouse_left_bit, 0},
        {input_release, 0, 5, 12, mouse_left, 0, 0},
        {input_wheel_up, 0, 1, 80, -1, 0, 0},
        {input_wheel_down, 0, 2, 79, -1, 0, mouse_alt},
    };
    for (const expected& e : events) {
        // The address of e less the start of the array is the index of the row, which names the
        // failing event.
        SCOPED_TRACE(::testing::Message() << "event " << (&e - events));
        input_event event;
        ASSERT_EQ(read_input(&event), 1);
        EXPECT_EQ(event.kind, e.kind);
        EXPECT_EQ(event.key, e.key);
        // Key events carry the pointer's cell too: a comes with 13,41, the middle where the reset
        // put it, and Up with 3,10, where the press was.
        EXPECT_EQ(event.row, e.row);
        EXPECT_EQ(event.col, e.col);
        // button is the one the event is about and -1 where there is none; buttons is what is held
        // once the event has happened. The release therefore has the left button in button and 0
        // in buttons.
        EXPECT_EQ(event.button, e.button);
        EXPECT_EQ(event.buttons, e.buttons);
        EXPECT_EQ(event.modifiers, e.modifiers);
    }
    // One page record at each call that returned an event, and the final one.
    host_stop();
    // Seven events and the end make eight records; the move that is not given as an event adds
    // none.
    EXPECT_EQ(read_file(pages).size(), (std::size(events) + 1) * record_bytes);
}

TEST_F(mouse_run_test, MovesWithoutAButtonOnlyWhileAskedFor)
{
    ASSERT_EQ(host_start(headless("\\m{move 1,1}\\m{move 2,2}\\m{move 3,3}k")), 0);
    mouse_reset();
    mouse_moves(1);
    input_event event;
    ASSERT_EQ(read_input(&event), 1);
    EXPECT_EQ(event.kind, input_move);
    EXPECT_EQ(event.row, 1);
    // Two moves are still to come. Not being asked for any more, they give no events, and the next
    // read goes on to the key.
    mouse_moves(0);
    ASSERT_EQ(read_input(&event), 1);
    EXPECT_EQ(event.kind, input_key);
    EXPECT_EQ(event.row, 3); // the pointer followed the moves not given
}

TEST_F(mouse_run_test, MouseThatComesDuringKeyReadsWaitsForReadInput)
{
    // Without a reset the mouse items are passed over and give nothing.
    ASSERT_EQ(host_start(headless("\\m{click 4,4}a\\m{click 5,5}\\m{wheel-up 6,6}bc")), 0);
    EXPECT_EQ(read_key(), 'a');
    mouse_reset();
    // After the reset, mouse items met on the way to a key are kept: the click at 5,5 and the
    // wheel now wait for read_input.
    EXPECT_EQ(read_key(), 'b');
    std::vector<std::int16_t> kinds;
    // kinds is empty on the first pass, so back() is called only once it holds something. The loop
    // ends at c, the one key left.
    for (input_event event; kinds.empty() || kinds.back() != input_key;) {
        ASSERT_EQ(read_input(&event), 1);
        kinds.push_back(event.kind);
    }
    EXPECT_EQ(kinds, (std::vector<std::int16_t>{input_press, input_release, input_wheel_up, input_key}));
}

TEST_F(mouse_run_test, AtMostSixtyFourEventsWaitTheOldestMovesDroppedFirst)
{
    // One press, 70 drags and one release are 72 events for 64 places, so eight have to go. The
    // drags to columns 1 to 8 are dropped and the one to column 9 comes next after the press. The
    // press is older than any of them but stays, since losing it would leave a release without its
    // press.
    std::string keys = "\\m{press 1,1}";
    for (int i = 1; i <= 70; ++i)
        keys += "\\m{drag 2," + std::to_string(i) + "}";
    keys += "\\m{release 3,3}k";
    ASSERT_EQ(host_start(headless(keys)), 0);
    mouse_reset();
    // Reading k takes all the mouse items before it, and nothing fetches their events meanwhile,
    // so the queue overflows.
    EXPECT_EQ(read_key(), 'k');
    std::vector<input_event> waiting;
    for (input_event event; read_input(&event, 0) == 1 && event.kind != input_key;)
        waiting.push_back(event);
    ASSERT_EQ(waiting.size(), 64u);
    EXPECT_EQ(waiting.front().kind, input_press);
    EXPECT_EQ(waiting[1].col, 9); // the first eight moves made room
    EXPECT_EQ(waiting.back().kind, input_release);
}

TEST_F(mouse_run_test, ATimedReadInputGivesNothingBeforeTheItemIsDue)
{
    host_options options = headless("\\m{click 2,2}");
    options.key_delay = 0.5;
    ASSERT_EQ(host_start(options), 0);
    mouse_reset();
    input_event event;
    // The press is due at 0.5 s. The first wait ends at 0.2 s with nothing; the second could last
    // until 0.6 s and returns at 0.5 s with the press. The release is due at 1.0 s, too late for a
    // wait of 0 but just within one of 500 ms.
    EXPECT_EQ(read_input(&event, 200), 0);
    EXPECT_EQ(read_input(&event, 400), 1); // due at 0.5 s
    EXPECT_EQ(event.kind, input_press);
    EXPECT_EQ(read_input(&event, 0), 0); // the release is due a key delay after the press
    EXPECT_EQ(read_input(&event, 500), 1);
    EXPECT_EQ(event.kind, input_release);
    host_stop();
    EXPECT_EQ(read_file(pages).size(), 3 * record_bytes); // two that returned, and the end
}

TEST_F(mouse_run_test, ScriptRunningOutAtReadInputAsksTheRefillThenEnds)
{
    // Being static, the count can be used by a lambda without captures, which has no state of its
    // own. It is set back to 0 in case the test is repeated in the same process.
    static int refills;
    refills = 0;
    set_script_refill([](std::string& keys) {
        // The first call adds a click and returns true, so the run goes on; later calls return
        // false, and the run ends as one whose script is used up.
        if (refills++ > 0)
            return false;
        keys += script("\\m{click 7,7}");
        return true;
    });
    // The block runs in a process of its own, so the exit does not end the test program. q, the
    // press and the release are reads 1 to 3, so the script is found empty at read 4. The status 5
    // would mean that the refill's press did not arrive.
    EXPECT_EXIT(
        {
            host_start(headless("q"));
            mouse_reset();
            input_event event;
            read_input(&event); // q
            read_input(&event); // the refill's press
            if (event.kind != input_press || event.row != 7)
                std::_Exit(5);
            read_input(&event); // its release
            read_input(&event); // nothing more
        },
        ::testing::ExitedWithCode(2), "^[a-z_]+: key script exhausted at key read 4\n$");
}

TEST_F(mouse_run_test, CtrlCThroughReadInput)
{
    // Ctrl-C ends the run with 130, which is 128 and SIGINT's number 2, and prints nothing; the z
    // is never reached.
    EXPECT_EXIT(
        {
            host_start(headless("\\m{click 1,1}\\x03z"));
            mouse_reset();
            input_event event;
            for (;;)
                read_input(&event);
        },
        ::testing::ExitedWithCode(130), "^$");
    // With ctrl_c_as_key the same byte comes as an ordinary key with code 3. No mouse_reset is
    // made here: read_input gives keys without one.
    host_options options = headless("\\x03");
    options.ctrl_c_as_key = true;
    ASSERT_EQ(host_start(options), 0);
    input_event event;
    ASSERT_EQ(read_input(&event), 1);
    EXPECT_EQ(event.kind, input_key);
    EXPECT_EQ(event.key, 3);
}

TEST_F(mouse_run_test, ABrokenReportFormIsKeys)
{
    // The text starts like a report, but a letter stands where the digits should be. None of its
    // bytes is lost: they come as four separate keys.
    ASSERT_EQ(host_start(headless("\\e[<a")), 0);
    mouse_reset();
    for (const int expected : {27, int{'['}, int{'<'}, int{'a'}}) {
        input_event event;
        ASSERT_EQ(read_input(&event), 1);
        EXPECT_EQ(event.kind, input_key);
        EXPECT_EQ(event.key, expected);
    }
}

TEST_F(mouse_run_test, AReleaseOrMoveThatNamesNoButtonLetsGoOfThoseHeld)
{
    // The older report forms name no button in a release; a move with no
    // button says none is held, so a release that came outside the page is
    // put right; a move that names a button holds none that was not pressed.
    ASSERT_EQ(host_start(headless("")), 0);
    mouse_reset();
    mouse_apply(mouse_input{input_press, mouse_left, 0, 2, 2});
    mouse_apply(mouse_input{input_press, mouse_middle, 0, 2, 3});
    // Two buttons are held and the release names none, so it becomes two release events, the left
    // button's first, and each button's own count goes up.
    mouse_apply(mouse_input{input_release, -1, 0, 4, 4});
    std::vector<std::pair<std::int16_t, std::int16_t>> events; // kind, button
    input_event e;
    while (mouse_next_event(e))
        events.emplace_back(e.kind, e.button);
    EXPECT_EQ(events, (std::vector<std::pair<std::int16_t, std::int16_t>>{{input_press, mouse_left},
                                                                           {input_press, mouse_middle},
                                                                           {input_release, mouse_left},
                                                                           {input_release, mouse_middle}}));
    EXPECT_EQ(mouse_releases(mouse_middle, nullptr, nullptr), 1);
    // rxvt-unicode's moves after a click name the button let go.
    mouse_apply(mouse_input{input_move, mouse_middle, 0, 5, 5});
    // The move names the middle button, which is no longer held. It must not count as a press, so
    // the state stays 0 and the move is treated as one without a button.
    EXPECT_EQ(mouse_state(nullptr, nullptr), 0);
    EXPECT_FALSE(mouse_next_event(e)) << "a move with nothing held, not asked for";
    mouse_apply(mouse_input{input_press, mouse_right, 0, 5, 6});
    mouse_apply(mouse_input{input_move, -1, 0, 6, 6}); // its release never seen
    EXPECT_EQ(mouse_state(nullptr, nullptr), 0);
}

// ---- The pointer: over the picture alone ------------------------------------------------------

// A recording's output played through the model terminal.
void play_recording(const std::string& text, testing::terminal_model& term)
{
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line); // the header
    while (std::getline(lines, line)) {
        // The text sought, from the comma to the opening quote of the data, is eight characters
        // long, so start is the first character of the data. The loop leaves out the last two
        // characters of the line, the closing quote and the bracket.
        const std::size_t start = line.find(", \"o\", \"") + 8;
        std::string data;
        for (std::size_t i = start; i + 2 < line.size(); ++i) {
            if (line[i] != '\\') {
                data += line[i];
                continue;
            }
            const char c = line[++i];
            if (c == 'u') {
                data += static_cast<char>(std::stoi(line.substr(i + 1, 4), nullptr, 16));
                i += 4;
            } else {
                data += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c == 'b' ? '\b' : c == 'f' ? '\f' : c;
            }
        }
        // The set-up before the first picture (no auto-wrap) is the model's own.
        if (data != "\x1b[?7l")
            term.feed(data);
    }
}

TEST_F(mouse_run_test, ThePointerIsInTheRecordingButNotInThePageOrFrameRecords)
{
    // The same program twice, the pointer shown in the second: the records
    // are the same byte for byte, the recordings are not.
    const auto run = [&](bool pointer, std::string& page_records, std::string& frame_records) {
        host_options options = headless("a\\m{drag 5,6}b\\m{release 8,9}c");
        options.record = cast;
        ASSERT_EQ(host_start(options), 0);
        mouse_reset();
        if (pointer)
            mouse_show();
        // Byte 1 is the attribute of the page's first cell. It is set before the first read, so
        // that the picture drawn there already has it.
        video_page()[1] = 0x70; // a cell in the pointer's colours, to compare with
        // The three reads return a, b and c; the drag and the release between them are applied on
        // the way.
        read_key();
        read_key();
        read_key();
        host_stop();
        page_records = read_file(pages);
        frame_records = read_file(frames);
    };
    std::string plain_pages, plain_frames, pointer_pages, pointer_frames;
    run(false, plain_pages, plain_frames);
    // This has to be read now, because the second run writes its recording to the same path.
    const std::string plain_cast = read_file(cast);
    run(true, pointer_pages, pointer_frames);
    EXPECT_EQ(pointer_pages, plain_pages);
    EXPECT_EQ(pointer_frames, plain_frames);
    EXPECT_EQ(pointer_frames.size(), record_bytes); // one picture: the pointer's moves make none
    EXPECT_NE(read_file(cast), plain_cast);

    testing::terminal_model shown(screen_cols, screen_rows), plain(screen_cols, screen_rows);
    play_recording(read_file(cast), shown);
    play_recording(plain_cast, plain);
    EXPECT_EQ(shown.errors, "");
    // The pointer ended at 8,9: that cell's grey on black (07h) shown as
    // black on grey (70h), the reference cell's look, and no other cell
    // (where it stood before, 13,41 and 5,6, put back).
    const testing::model_pen reference = plain.at(0, 0).pen;
    // The reference only helps if an ordinary cell looks different. The model counts from 0, so
    // the pointer's cell 8,9 is at 7,8, taken here from the run without a pointer.
    ASSERT_NE(reference.bg, plain.at(7, 8).pen.bg);
    for (int r = 0; r < screen_rows; ++r)
        for (int c = 0; c < screen_cols; ++c) {
            // Two cells should have the reference colours: the one under the pointer, and the
            // reference itself, which the program set.
            const bool turned = (r == 7 && c == 8) || (r == 0 && c == 0);
            const testing::model_pen& pen = shown.at(r, c).pen;
            EXPECT_EQ(pen.bg == reference.bg && pen.fg == reference.fg, turned) << r << "," << c;
        }
}

TEST(PointerOver, TurnsTheCellsColoursOver)
{
    struct case_ {
        std::uint8_t attribute, shown;
    };
    // & 77h, then XOR 77h: intensity and blink go, the rest turned over.
    const case_ cases[] = {{0x07, 0x70}, {0x70, 0x07}, {0x1E, 0x61}, {0x8F, 0x70}, {0x00, 0x77}, {0xFF, 0x00}};
    // Two rows worked out: 1Eh & 77h is 16h, and XOR 77h makes it 61h; 8Fh loses its top bit and
    // its intensity to become 07h, and then 70h.
    for (const case_& c : cases) {
        // This test has no fixture to clean up after it, so each row resets the machine before it
        // starts a host and again at its end.
        testing::reset_machine();
        host_options options;
        options.use_terminal = false;
        options.has_key_script = true;
        ASSERT_EQ(host_start(options), 0);
        mouse_reset();
        mouse_show();
        std::uint8_t page[page_bytes] = {};
        // A row of the page is 160 bytes, two for each cell with the attribute second. The reset
        // has put the pointer at 13,41, so its attribute is at 12 * 160 + 40 * 2 + 1 = 2001.
        page[(13 - 1) * 160 + (41 - 1) * 2 + 1] = c.attribute;
        page[1] = c.attribute;
        pointer_over(page);
        EXPECT_EQ(page[(13 - 1) * 160 + (41 - 1) * 2 + 1], c.shown) << int{c.attribute};
        EXPECT_EQ(page[1], c.attribute); // no other cell
        mouse_hide();
        // The page still has the colours from the first call. A second drawing would turn them
        // over again, so finding them unchanged shows that a hidden pointer does nothing.
        pointer_over(page);
        EXPECT_EQ(page[(13 - 1) * 160 + (41 - 1) * 2 + 1], c.shown); // hidden: nothing drawn
        testing::reset_machine();
    }
}

// ---- A terminal's report to a page cell ------------------------------------------------------

TEST(MouseFromReport, TheTerminalsCellAsThePagesOrDropped)
{
    struct case_ {
        const char* what;
        page_view view;
        int row, col; // the report's, 1-based terminal cells
        bool on_page;
        int page_row, page_col; // 1-based
    };
    // Of the 20 spare columns 10 are on the left, and of the 5 spare rows 2 are above and 3 below.
    // The page's first cell is therefore at row 3, column 11 of the terminal, and its last at row
    // 27, column 90.
    const page_view centred = view_of_page(100, 30, false, 0); // 10 columns left, 2 rows above (the odd one below)
    const page_view top_band = view_of_page(80, 22, false, 0);
    // 22 of the 25 rows fit, and this band holds the lowest ones, rows 4 to 25, so the terminal's
    // row 1 is page row 4.
    const page_view low_band = view_of_page(80, 22, false, 24);
    // Bit 24 stands for the page's row 25, counting bits from 0. Keeping that row costs the band
    // one, so the terminal's row 21 is page row 21 and its row 22 is page row 25.
    const page_view kept_last = view_of_page(80, 22, false, 0, 1u << 24); // rows 1-21, then row 25
    const case_ cases[] = {
        {"whole page", page_view{}, 1, 1, true, 1, 1},
        {"whole page, last cell", page_view{}, 25, 80, true, 25, 80},
        {"below the page", page_view{}, 26, 1, false, 0, 0},
        {"right of it", page_view{}, 1, 81, false, 0, 0},
        {"centred: its first cell", centred, 3, 11, true, 1, 1},
        {"centred: its last cell", centred, 27, 90, true, 25, 80},
        {"centred: the margin above", centred, 2, 11, false, 0, 0},
        {"centred: the margin left", centred, 3, 10, false, 0, 0},
        {"centred: the margin right", centred, 3, 91, false, 0, 0},
        {"centred: far off (beyond 223)", centred, 300, 300, false, 0, 0},
        {"top band", top_band, 22, 5, true, 22, 5},
        {"top band: a row it leaves out", top_band, 23, 5, false, 0, 0},
        {"low band", low_band, 1, 5, true, 4, 5},
        {"low band: its last row", low_band, 22, 5, true, 25, 5},
        {"a kept row under the band", kept_last, 22, 5, true, 25, 5},
        {"the band's last row above it", kept_last, 21, 5, true, 21, 5},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.what);
        mouse_report report;
        report.kind = mouse_report::release;
        report.button = mouse_right;
        report.modifiers = mouse_ctrl;
        report.row = c.row;
        report.column = c.col;
        mouse_input input;
        ASSERT_EQ(mouse_from_report(report, c.view, input), c.on_page);
        // A report that was dropped leaves no input to compare.
        if (!c.on_page)
            continue;
        EXPECT_EQ(input.row, c.page_row);
        EXPECT_EQ(input.col, c.page_col);
        EXPECT_EQ(input.kind, input_release);
        EXPECT_EQ(input.button, mouse_right);
        EXPECT_EQ(input.modifiers, mouse_ctrl);
    }
    // Every kind, and a press that names no button is nothing.
    const std::pair<mouse_report::kind_type, std::int16_t> kinds[] = {
        {mouse_report::press, input_press},          {mouse_report::release, input_release},
        {mouse_report::move, input_move},            {mouse_report::wheel_up, input_wheel_up},
        {mouse_report::wheel_down, input_wheel_down}};
    for (const auto& [kind, expected] : kinds) {
        mouse_report report;
        report.kind = kind;
        // Only the press has to name a button; the other kinds still give an input with -1.
        report.button = kind == mouse_report::press ? mouse_left : -1;
        report.row = report.column = 1;
        mouse_input input;
        ASSERT_TRUE(mouse_from_report(report, page_view{}, input));
        EXPECT_EQ(input.kind, expected);
    }
    mouse_report nameless;
    nameless.kind = mouse_report::press;
    nameless.row = nameless.column = 1;
    mouse_input input;
    EXPECT_FALSE(mouse_from_report(nameless, page_view{}, input));
}

// ---- On a terminal ---------------------------------------------------------------------------

const std::string reporting_on = "\x1b[?1000h\x1b[?1002h\x1b[?1015h\x1b[?1006h";
// Mode 1003 is in neither string, so the tests look for it separately.
const std::string reporting_off = "\x1b[?1006l\x1b[?1015l\x1b[?1002l\x1b[?1000l";

// In the child: every input read_input gives said as "<kind row,col button buttons modifiers>"
// (a key as "<key N>"), until q.
void say_every_input()
{
    // Indexed by e.kind, so the names must stay in the order of the kinds' values, starting with
    // input_key at 1.
    static const char* const kinds[] = {"", "key", "press", "release", "move", "up", "down"};
    for (;;) {
        input_event e;
        read_input(&e);
        if (e.kind == input_key)
            say("key " + std::to_string(e.key));
        else
            say(std::string(kinds[e.kind]) + " " + std::to_string(e.row) + "," + std::to_string(e.col) + " " +
                std::to_string(e.button) + " " + std::to_string(e.buttons) + " " + std::to_string(e.modifiers));
        // The q is said before the loop ends, so the parent can wait for <key 113> and know that
        // everything before it has been said.
        if (e.kind == input_key && e.key == 'q')
            return;
    }
}

struct MouseRunTerminal : Terminal {};

TEST_F(MouseRunTerminal, ReportsComeAsThePagesCellsAndTheMarginIsDropped)
{
    // 100 x 30: the page stands 10 columns in and 2 rows down.
    pty_child child(
        [] {
            host_options options;
            options.speed = host_speed::instant;
            if (host_start(options) != 0)
                return 90;
            // Said between the start and the reset, so that the parent can tell which of the two
            // turned reporting on.
            say("no mouse yet");
            if (mouse_reset() != 3)
                return 91;
            say("ready");
            say_every_input();
            host_stop();
            return 0;
        },
        100, 30);
    ASSERT_TRUE(child.read_until("<ready>"));
    // <no mouse yet> is 14 characters long, so 1000h has to be the very next thing after the
    // marker.
    EXPECT_EQ(child.output.find("\x1b[?1000h"), child.output.find("<no mouse yet>") + 14)
        << "reporting turned on by the reset alone";
    EXPECT_NE(child.output.find(reporting_on), std::string::npos);
    EXPECT_EQ(child.output.find("\x1b[?1003h"), std::string::npos) << "no moves asked for, no pointer shown";
    // Reports give the terminal's cells, column first. With 10 columns and 2 rows of margin, 11;3
    // is page cell 1,1, 90;27 is 25,80 and 50;14 is 12,40. Code 20 is 4 + 16, Shift and Ctrl on
    // the left button. The cells 5;1 and 91;27 lie outside the page and must leave no trace in
    // what is said.
    child.type("\x1b[<0;11;3M"         // the page's first cell
               "\x1b[<0;5;1M"          // the margin
               "\x1b[<0;91;27m"        // right of the page
               "\x1b[<20;90;27m"       // its last cell, with Shift and Ctrl
               "\x1b[<65;50;14M"       // the wheel
               "\x1b[A"                // Up
               "q");
    ASSERT_TRUE(child.read_until("<key 113>"));
    EXPECT_EQ(WEXITSTATUS(child.finish()), 0);
    const std::string said = child.output.substr(child.output.find("<ready>"));
    std::string events;
    // Gathers the markers alone, leaving out whatever the host draws between them. The search
    // starts at 1 to step over <ready>, which begins at 0.
    for (std::size_t at = said.find('<', 1); at != std::string::npos; at = said.find('<', at + 1))
        events += said.substr(at, said.find('>', at) + 1 - at);
    // 18432 is 4800h, the Up key, and the 3 at the end of the release is Shift and Ctrl together.
    EXPECT_EQ(events, "<press 1,1 0 1 0><release 25,80 0 0 3><down 12,40 -1 0 0><key 18432><key 113>");
    EXPECT_NE(child.output.rfind(reporting_off), std::string::npos);
}

TEST_F(MouseRunTerminal, ThePointerShownAsksForEveryMoveAndFollowsIt)
{
    pty_child child([] {
        host_options options;
        options.speed = host_speed::instant;
        if (host_start(options) != 0)
            return 90;
        mouse_reset();
        mouse_show();
        say("shown");
        if (read_key() != 'a') // the moves reach the pointer while keys are read
            return 91;
        std::int16_t row = 0, col = 0;
        mouse_state(&row, &col);
        say("at " + std::to_string(row) + "," + std::to_string(col));
        mouse_hide();
        say("hidden");
        mouse_moves(1);
        say("moves");
        say_every_input();
        host_stop();
        return 0;
    });
    ASSERT_TRUE(child.read_until("<shown>"));
    // 1003h follows straight after the set the reset turns on: a pointer that is shown has to hear
    // of moves without a button.
    EXPECT_NE(child.output.find(reporting_on + "\x1b[?1003h"), std::string::npos);
    const std::size_t shown = child.output.find("<shown>");
    // Code 35 is a move with no button, at column 20 and row 7. The cursor sequence awaited next
    // puts the row first, hence 7;20H.
    child.type("\x1b[<35;20;7M");
    // The pointer's new cell is sent at once, turned over (black on grey
    // there, where the page is grey on black).
    ASSERT_TRUE(child.read_until("\x1b[7;20H", 3000, shown)) << child.output.substr(shown);
    // The a is typed only after the pointer was seen to move, so the drawing happened while
    // read_key was still waiting and not because it returned.
    child.type("a");
    ASSERT_TRUE(child.read_until("<hidden>"));
    EXPECT_NE(child.output.find("<at 7,20>"), std::string::npos);
    const std::size_t hidden = child.output.find("<at 7,20>");
    // The 1003l has to come before <hidden>, which ties it to mouse_hide and not to a later call.
    // If it were missing, find would give npos, the largest value, and the comparison would fail
    // as well.
    EXPECT_LT(child.output.find("\x1b[?1003l", hidden), child.output.find("<hidden>"))
        << "every move no longer asked for, once the pointer is hidden";
    ASSERT_TRUE(child.read_until("<moves>"));
    // Searched for after <hidden>, since showing the pointer has already sent one 1003h; this one
    // comes from mouse_moves.
    EXPECT_NE(child.output.find("\x1b[?1003h", child.output.find("<hidden>")), std::string::npos);
    child.type("\x1b[<35;2;3Mq");
    ASSERT_TRUE(child.read_until("<key 113>"));
    EXPECT_NE(child.output.find("<move 3,2 -1 0 0><key 113>"), std::string::npos);
    EXPECT_EQ(WEXITSTATUS(child.finish()), 0);
}

TEST_F(MouseRunTerminal, ReportingIsOffWhileTheTerminalIsTooSmall)
{
    pty_child child([] {
        host_options options;
        options.speed = host_speed::instant;
        if (host_start(options) != 0)
            return 90;
        mouse_reset();
        say("ready");
        say_every_input();
        host_stop();
        return 0;
    });
    ASSERT_TRUE(child.read_until("<ready>"));
    const std::size_t ready = child.output.find("<ready>");
    // 60 columns are too few for the page's 80.
    child.resize(60, 25);
    ASSERT_TRUE(child.read_until(reporting_off, 3000, ready));
    const std::size_t off = child.output.find(reporting_off, ready);
    // Waiting for the notice makes sure that the host has taken in the new size before the report
    // is typed.
    ASSERT_TRUE(child.read_until("enlarge", 3000, off));
    child.type("\x1b[<0;5;5M"); // nothing to point at: dropped
    child.resize(80, 25);
    // The search starts at off, so the sequence sent by the reset at the beginning is not mistaken
    // for this one.
    ASSERT_TRUE(child.read_until(reporting_on, 3000, off));
    child.type("\x1b[<0;6;6Mq");
    ASSERT_TRUE(child.read_until("<key 113>"));
    // The press at 6,6 is followed directly by the q, so nothing of the dropped report turns up
    // between them.
    EXPECT_NE(child.output.find("<press 6,6 0 1 0><key 113>"), std::string::npos) << child.output.substr(off);
    EXPECT_EQ(child.output.find("<press 5,5"), std::string::npos);
    EXPECT_EQ(WEXITSTATUS(child.finish()), 0);
}

} // namespace
} // namespace tesseline
