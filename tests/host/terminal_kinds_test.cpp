// tests/host/terminal_kinds_test.cpp -- what the host chooses for a kind of
// terminal beside its name: xterm without rectangle copies, st's colours,
// and who blinks inside tmux.
// SPDX-License-Identifier: MIT

#include <cstdlib>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "host/host.h"
#include "tests/demo/tour_run.h"
#include "tests/support/fixture.h"
#include "tests/support/terminal_model.h"

namespace tesseline {
namespace {

using namespace tesseline::testing;

terminal_answers device_attributes(const char* numbers)
{
    terminal_answers answers;
    answers.device_attributes = numbers != nullptr;
    answers.attributes = numbers ? numbers : "";
    return answers;
}

TEST(TerminalKinds, XtermWithoutRectangleCopiesGetsNoInsertsOrDeletes)
{
    struct case_ {
        const char* what;
        const char* term;
        bool multiplexer, real_xterm;
        const char* attributes; // null: no answer came
        bool copy, shift;
    };
    const case_ cases[] = {
        {"xterm as a VT420 copies and shifts", "xterm-256color", false, true, "64;1;2;6;9;15;16;17;18;21;22;28", true,
         true},
        {"xterm as a VT100", "xterm", false, true, "1;2", false, false},
        {"xterm as a VT220", "xterm", false, true, "62;1;2;6;9;15;18;21;22", false, false},
        {"xterm that did not answer keeps its name's", "xterm", false, true, nullptr, false, true},
        {"a look-alike without copies shifts", "xterm-256color", false, false, "65;1;9", false, true},
        {"xterm inside tmux: tmux draws", "tmux-256color", true, true, "1;2", false, true},
        {"rxvt-unicode", "rxvt-unicode-256color", false, false, "1;2", false, true},
    };
    for (const case_& k : cases) {
        SCOPED_TRACE(k.what);
        present_style style;
        present_features(style, k.term, k.multiplexer, k.real_xterm);
        answered_features(style, device_attributes(k.attributes), k.multiplexer, k.real_xterm);
        EXPECT_EQ(style.copy, k.copy);
        EXPECT_EQ(style.shift, k.shift);
    }
}

struct TerminalKindsTour : machine_test {
    presenter_state state; // large: kept off the stack
};

// The whole tour as sent to xterm as a VT100: every picture shows, and none
// is sent with an insert or a delete of characters (CSI n @, CSI n P).
TEST_F(TerminalKindsTour, XtermAsAVt100IsSentNoInsertOrDelete)
{
    present_style style;
    style.depth = color_depth::ansi256;
    present_features(style, "xterm", false, true);
    answered_features(style, device_attributes("1;2"), false, true);
    const tour_result tour = run_tour(tour_keys('Y'), {"--speed", "pc", "--key-delay", "0"}, true);
    ASSERT_EQ(tour.status, 0) << tour.error;
    const std::regex shift("\x1b\\[[0-9]*[@P]");
    terminal_model term(80, 25);
    for (std::size_t i = 0; i < tour.frames.size(); ++i) {
        const screen_record& frame = tour.frames[i];
        const auto* page = reinterpret_cast<const std::uint8_t*>(frame.bytes.data());
        std::string bytes;
        present_picture(state, page, frame.cursor_row(), frame.cursor_col(), false, style, bytes);
        ASSERT_FALSE(std::regex_search(bytes, shift)) << "picture " << i;
        term.feed(bytes);
        ASSERT_EQ(picture_mismatch(term, page, frame.cursor_row(), frame.cursor_col(), false, style), "")
            << "picture " << i;
    }
}

// The variables the choice of colours reads, set for one case and put back.
struct colour_environment {
    std::vector<std::pair<std::string, std::string>> saved;
    std::vector<std::string> missing;
    explicit colour_environment(const char* term)
    {
        for (const char* name : {"TERM", "COLORTERM", "TESSELINE_COLORS", "NO_COLOR"}) {
            if (const char* value = std::getenv(name))
                saved.emplace_back(name, value);
            else
                missing.emplace_back(name);
            ::unsetenv(name);
        }
        ::setenv("TERM", term, 1);
    }
    ~colour_environment()
    {
        for (const auto& [name, value] : saved)
            ::setenv(name.c_str(), value.c_str(), 1);
        for (const std::string& name : missing)
            ::unsetenv(name.c_str());
    }
};

// st answers no question of colours, but shows 24-bit colours exactly: its
// name says so.  rxvt-unicode gets them only when asked for.
TEST(TerminalKinds, StByItsNameTakesDirectColours)
{
    struct case_ {
        const char* term;
        color_depth depth;
    };
    const case_ cases[] = {
        {"st-256color", color_depth::truecolor},
        {"st", color_depth::truecolor},
        {"stterm-256color", color_depth::ansi256},
        {"rxvt-unicode-256color", color_depth::ansi256},
        {"linux", color_depth::ansi16},
    };
    for (const case_& k : cases) {
        SCOPED_TRACE(k.term);
        const colour_environment environment(k.term);
        EXPECT_EQ(resolve_style(host_options{}, false).depth, k.depth);
    }
}

TEST(TerminalKinds, HostBlinksForRxvtAlsoAsTmuxsOuterTerminal)
{
    struct case_ {
        const char* term;
        bool tmux;
        const char* outer;
        bool host_blinks;
    };
    const case_ cases[] = {
        {"rxvt-unicode-256color", false, "", true},
        {"xterm-256color", false, "", false},
        {"tmux-256color", true, "rxvt-unicode-256color", true},
        {"screen-256color", true, "rxvt-unicode", true},
        {"tmux-256color", true, "xterm-256color", false},
        {"rxvt-unicode", true, "", false}, // tmux did not say: tmux blinks
    };
    for (const case_& k : cases) {
        SCOPED_TRACE(std::string(k.term) + (k.tmux ? std::string(" in tmux in ") + k.outer : ""));
        EXPECT_EQ(host_blinks(k.term, k.tmux, k.outer), k.host_blinks);
    }
}

} // namespace
} // namespace tesseline
