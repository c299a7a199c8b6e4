// tests/host/style_test.cpp -- how the host decides how blinking cells show,
// where the page stands and whether NO_COLOR holds: the option first, then the
// TESSELINE_ variable, then what is known of the terminal.
// SPDX-License-Identifier: MIT

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <tesseline/host.h>

#include "host/host.h"

namespace tesseline {
namespace {

// The variables the style reads, set for one case and put back after it.
struct environment_case {
    // The names and values are borrowed pointers. The cases here pass string literals, which
    // outlive this object.
    std::vector<std::pair<const char*, const char*>> set; // a null value: unset
    std::vector<std::pair<std::string, std::string>> saved;
    std::vector<std::string> missing;

    // All six variables are cleared before the case's own are set, so a value in the shell that
    // runs the tests cannot change a result.
    explicit environment_case(std::vector<std::pair<const char*, const char*>> variables) : set(std::move(variables))
    {
        // A variable that a case sets must be in this list: the destructor puts back only what is
        // recorded here, so any other name would leak into later tests.
        for (const char* name :
             {"TERM", "TMUX", "TESSELINE_BLINK", "TESSELINE_TOP_LEFT", "NO_COLOR", "TESSELINE_COLORS"}) {
            // The value is copied into a string before unsetenv, after which the pointer may no
            // longer be good. A variable set to an empty string is not null here, so it is saved
            // as set and not as missing.
            if (const char* value = std::getenv(name))
                saved.emplace_back(name, value);
            else
                missing.emplace_back(name);
            ::unsetenv(name);
        }
        for (const auto& [name, value] : set)
            if (value)
                ::setenv(name, value, 1);
    }
    ~environment_case()
    {
        // The overwrite flag of 1 matters, as the case may have given the same variable another
        // value.
        for (const auto& [name, value] : saved)
            ::setenv(name.c_str(), value.c_str(), 1);
        // A variable that was absent at the start may have been set by the case, so it is removed
        // again.
        for (const std::string& name : missing)
            ::unsetenv(name.c_str());
    }
};

TEST(Style, BlinkingAndPlaceFromTheOptionTheVariableThenTheTerminal)
{
    struct case_ {
        const char* what;
        std::vector<std::pair<const char*, const char*>> environment;
        // The value automatic leaves the choice to TESSELINE_BLINK and then to TERM; any other
        // value settles it.
        host_blink blink;
        bool top_left;
        bool host_blinks, bright, at_top_left;
    };
    // In the row for the option over the variable, TERM=rxvt and TESSELINE_BLINK=host both point
    // to the host blinking, yet the option bright gives host_blink false and blink_as_bright true.
    const case_ cases[] = {
        {"xterm blinks itself", {{"TERM", "xterm"}}, host_blink::automatic, false, false, false, false},
        {"rxvt-unicode does not",
         {{"TERM", "rxvt-unicode-256color"}},
         host_blink::automatic,
         false,
         true,
         false,
         false},
        {"inside tmux it is not rxvt that blinks",
         {{"TERM", "rxvt-unicode"}, {"TMUX", "/tmp/t,1,0"}},
         host_blink::automatic,
         false,
         false,
         false,
         false},
        {"the variable asks for it",
         {{"TERM", "xterm"}, {"TESSELINE_BLINK", "host"}},
         host_blink::automatic,
         false,
         true,
         false,
         false},
        {"the option over the variable",
         {{"TERM", "rxvt"}, {"TESSELINE_BLINK", "host"}},
         host_blink::bright,
         false,
         false,
         true,
         false},
        {"the option in rxvt", {{"TERM", "rxvt"}}, host_blink::blink, false, false, false, false},
        {"top left by the option", {{"TERM", "xterm"}}, host_blink::automatic, true, false, false, true},
        {"top left by the variable", {{"TESSELINE_TOP_LEFT", "1"}}, host_blink::automatic, false, false, false, true},
        {"a variable of 0 keeps it centred",
         {{"TESSELINE_TOP_LEFT", "0"}},
         host_blink::automatic,
         false,
         false,
         false,
         false},
    };
    for (const case_& k : cases) {
        SCOPED_TRACE(k.what);
        // The object needs a name: an unnamed temporary would put the old environment back before
        // the style is resolved. It ends with each pass, so the next case starts from the original
        // variables.
        const environment_case environment(k.environment);
        host_options options;
        options.blink = k.blink;
        options.top_left = k.top_left;
        const present_style style = resolve_style(options, false);
        EXPECT_EQ(style.host_blink, k.host_blinks);
        EXPECT_EQ(style.blink_as_bright, k.bright);
        EXPECT_EQ(style.top_left, k.at_top_left);
    }
}

TEST(Style, NoColorAsksForTheMonochromeLookUnlessADepthIsNamed)
{
    struct case_ {
        const char* what;
        std::vector<std::pair<const char*, const char*>> environment;
        host_colors colors;
        bool declined;
    };
    // An empty NO_COLOR counts as not set, while "no" counts as set. TESSELINE_COLORS=256 names a
    // depth and so overrides NO_COLOR, but "many" names none and leaves it in force.
    const case_ cases[] = {
        {"not set", {}, host_colors::automatic, false},
        {"set", {{"NO_COLOR", "1"}}, host_colors::automatic, true},
        {"any value will do", {{"NO_COLOR", "no"}}, host_colors::automatic, true},
        {"set but empty", {{"NO_COLOR", ""}}, host_colors::automatic, false},
        {"the option names a depth", {{"NO_COLOR", "1"}}, host_colors::ansi16, false},
        {"the variable names one", {{"NO_COLOR", "1"}, {"TESSELINE_COLORS", "256"}}, host_colors::automatic, false},
        {"the variable names none", {{"NO_COLOR", "1"}, {"TESSELINE_COLORS", "many"}}, host_colors::automatic, true},
    };
    for (const case_& k : cases) {
        SCOPED_TRACE(k.what);
        const environment_case environment(k.environment);
        host_options options;
        options.colors = k.colors;
        EXPECT_EQ(colors_declined(options), k.declined);
    }
}

} // namespace
} // namespace tesseline
