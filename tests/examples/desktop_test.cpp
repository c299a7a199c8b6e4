// tests/examples/desktop_test.cpp -- the desktop example (examples/desktop.cpp)
// driven at the mouse by the test kit's pilot, as a person uses it: clicks
// that raise, drags by the top edge, the close mark, the wheel, Tab; the
// window table (ids, frames, the pile's order) read after every step.
// SPDX-License-Identifier: MIT

#include <map>
#include <string>

#include <gtest/gtest.h>

#include <tesseline/testing.h>

int desktop_main(int argc, char** argv); // examples/desktop.cpp, its main renamed for the tests

namespace {

using namespace tesseline::testing;

// The window table as one line, the top window first: each window's title
// (known by its id from the first screen), id and frame, "Notes#0 2,3-12,36".
std::string pile_of(const screen_state& screen, const std::map<int, std::string>& titles)
{
    std::string line;
    for (const window_info& w : screen.windows) {
        const auto title = titles.find(w.id);
        line += (line.empty() ? "" : " | ") + (title == titles.end() ? "?" : title->second) + "#" +
                std::to_string(w.id) + " " + std::to_string(w.top) + "," + std::to_string(w.left) + "-" + std::to_string(w.bottom) + "," +
                std::to_string(w.right);
    }
    return line;
}

struct desk_step {
    const char* what;
    void (*act)(pilot&);
    const char* pile; // the window table after it, top first
};

TEST(Desktop, ClicksDragsTheCloseMarkAndTheWheelChangeTheWindowTable)
{
    pilot run(desktop_main);
    ASSERT_TRUE(run.waiting()) << run.ending().message;
    // The four panes were opened bottom first: Notes, Colours, Mouse, Pile.
    std::map<int, std::string> titles;
    const char* opened[] = {"Pile", "Mouse", "Colours", "Notes"};
    ASSERT_EQ(run.screen().windows.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        titles[run.screen().windows[i].id] = opened[i];
    EXPECT_EQ(pile_of(run.screen(), titles),
              "Pile#3 14,48-23,78 | Mouse#2 11,10-22,44 | Colours#1 6,28-17,62 | Notes#0 2,3-12,36");
    EXPECT_EQ(run.screen().text(2, 5, 7), " Notes ") << "a title on its top edge";

    const desk_step steps[] = {
        {"a click inside Colours raises it", [](pilot& p) { p.click(8, 50); },
         "Colours#1 6,28-17,62 | Pile#3 14,48-23,78 | Mouse#2 11,10-22,44 | Notes#0 2,3-12,36"},
        {"Notes taken by its top edge follows the pointer", [](pilot& p) { p.drag(2, 10, 5, 16); },
         "Notes#0 5,9-15,42 | Colours#1 6,28-17,62 | Pile#3 14,48-23,78 | Mouse#2 11,10-22,44"},
        {"dragged far down, it stops above the help line", [](pilot& p) { p.drag(5, 20, 22, 20); },
         "Notes#0 14,9-24,42 | Colours#1 6,28-17,62 | Pile#3 14,48-23,78 | Mouse#2 11,10-22,44"},
        {"a press inside (not on the edge) raises but does not drag", [](pilot& p) { p.drag(8, 40, 3, 45); },
         "Colours#1 6,28-17,62 | Notes#0 14,9-24,42 | Pile#3 14,48-23,78 | Mouse#2 11,10-22,44"},
        {"a click on no window changes nothing", [](pilot& p) { p.click(3, 70); },
         "Colours#1 6,28-17,62 | Notes#0 14,9-24,42 | Pile#3 14,48-23,78 | Mouse#2 11,10-22,44"},
        {"Tab brings up the bottom one", [](pilot& p) { p.press("Tab"); },
         "Mouse#2 11,10-22,44 | Colours#1 6,28-17,62 | Notes#0 14,9-24,42 | Pile#3 14,48-23,78"},
        {"a click on Mouse's [■] closes it", [](pilot& p) { p.click(11, 41); },
         "Colours#1 6,28-17,62 | Notes#0 14,9-24,42 | Pile#3 14,48-23,78"},
        {"the wheel over Pile scrolls its text and raises it", [](pilot& p) { p.wheel(20, 60, false); },
         "Pile#3 14,48-23,78 | Colours#1 6,28-17,62 | Notes#0 14,9-24,42"},
    };
    for (const desk_step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act(run);
        ASSERT_TRUE(run.waiting()) << run.ending().message;
        EXPECT_EQ(pile_of(run.screen(), titles), s.pile);
    }
    const screen_state& desk = run.screen();
    EXPECT_EQ(desk.text(2, 3, 12), "░░░░░░░░░░░░") << "what Notes covered came back";
    EXPECT_EQ(desk.text(11, 10, 5), "░░░░░") << "nothing is left of Mouse";
    EXPECT_EQ(desk.text(15, 49, 21), "on top of the others.") << "Pile's text one line on";
    EXPECT_EQ(desk.text(25, 2, 12), "click raises");

    // Back at the first line, a turn up leaves the pile as it is.
    run.wheel(20, 60, true);
    EXPECT_EQ(run.screen().text(15, 49, 27), "The last window opened lies");
    run.click(8, 50).wheel(20, 60, true);
    EXPECT_EQ(pile_of(run.screen(), titles), "Colours#1 6,28-17,62 | Pile#3 14,48-23,78 | Notes#0 14,9-24,42");

    run.press('q');
    ASSERT_FALSE(run.waiting());
    EXPECT_EQ(run.ending().status, 0);
    EXPECT_EQ(run.ending().message, "");
}

} // namespace
