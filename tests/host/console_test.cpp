// tests/host/console_test.cpp -- the Windows console's key and mouse events as DOS
// key codes and mouse reports (the records' fields as the console fills them in,
// against what the key read and the mouse calls must give), and the presenter's
// bytes in the forms the console reads.
// SPDX-License-Identifier: MIT

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <tesseline/tesseline.h>

#include "host/transport/console.h"

namespace tesseline {
namespace {

// Turns hand-filled console records into key codes and mouse reports and compares them with the
// expected results. Key rows pass through console_key_codes, while mouse events go in sequence
// through console_mouse_reports, which needs the button state left by the event before. Text bound
// for the console goes through console_sequences, which splits compound pens. Key codes and
// sequences are compared in hex, so that NUL, ESC and bytes above 7Fh stay readable in a failure
// message.
std::string shown(const std::string& codes)
{
    std::string out;
    for (const char c : codes) {
        char hex[8];
        // Without the cast a byte such as 85h would be sign-extended where char is signed and
        // print as FFFFFF85, cut short by the buffer.
        std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
        out += hex;
    }
    return out;
}

// Bits combined in key_case::modifiers. grey becomes console_key::enhanced, which is set for the
// separate arrow keys and for the keypad's Enter.
enum held : unsigned { none = 0, shift = 1, ctrl = 2, alt = 4, grey = 8 };

struct key_case {
    const char* what;
    int scan;
    // The Unicode code point the key types, or 0 when it types none; E9h, for example, must come
    // out as the code page byte 82h.
    std::uint32_t character;
    unsigned modifiers;
    // The expected bytes: a character, NUL followed by an extended code, or nothing when the event
    // gives no key.
    std::string codes;
};

TEST(ConsoleKeys, EachEventGivesTheDosCodes)
{
    // Built by count, because a literal starting with a NUL would convert to an empty string.
    const std::string nul(1, '\0');
    // With Alt alone the scan code decides: scan code 16 gives NUL 10h although the character is
    // a. With Ctrl and Alt together, which is how AltGr arrives, the character decides, so the
    // same scan code gives @. Shift-Tab and Ctrl-Space give extended codes although they carry a
    // character. Function keys move with the modifier: F1 is 59 and Shift-F1 is 84, the letter T.
    const key_case cases[] = {
        {"Up, grey", 72, 0, grey, nul + "H"},
        {"Up on the keypad, NumLock off", 72, 0, none, nul + "H"},
        {"8 on the keypad, NumLock on", 72, '8', none, "8"},
        {"the keypad's point, NumLock on", 83, '.', none, "."},
        {"a", 30, 'a', none, "a"},
        {"Shift-A", 30, 'A', shift, "A"},
        {"A on an AZERTY keyboard types its own letter", 16, 'a', none, "a"},
        {"Alt on it goes by the scan code, as DOS does", 16, 'a', alt, nul + "\x10"},
        {"Alt-X", 45, 'x', alt, nul + "-"},
        {"Ctrl-Left", 75, 0, ctrl | grey, nul + "s"},
        {"Ctrl-Right", 77, 0, ctrl | grey, nul + "t"},
        {"F1", 59, 0, none, nul + ";"},
        {"Shift-F1", 59, 0, shift, nul + "T"},
        {"Alt-F10", 68, 0, alt, nul + "q"},
        {"F11 (scan code 87, DOS's 133)", 87, 0, none, nul + "\x85"},
        {"Ctrl-F12", 88, 0, ctrl, nul + "\x8A"},
        {"Shift-Tab", 15, 9, shift, nul + "\x0F"},
        {"Tab", 15, 9, none, "\t"},
        {"Enter", 28, 13, none, "\r"},
        {"the keypad's Enter", 28, 13, grey, "\r"},
        {"Ctrl-Enter", 28, 10, ctrl, "\n"},
        {"Esc", 1, 27, none, "\x1b"},
        {"Backspace", 14, 8, none, "\b"},
        {"Ctrl-C, taken as a key", 46, 3, ctrl, "\x03"},
        {"Ctrl-2", 3, 0, ctrl, nul + "\x03"},
        {"Ctrl-Space", 57, ' ', ctrl, nul + "\x03"},
        {"AltGr-Q on a German keyboard types @", 16, '@', ctrl | alt, "@"},
        {"e acute, typed through a dead key", 0, 0xE9, none, "\x82"},
        {"the keypad's *", 55, '*', none, "*"},
        {"the euro sign, which the code page lacks", 18, 0x20AC, ctrl | alt, ""},
        {"Shift alone", 42, 0, shift, ""},
        {"Ctrl-1: DOS has no code", 2, 0, ctrl, ""},
        {"Alt on the keypad's 5", 76, 0, alt, ""},
        {"Alt with a character outside the table", 0, 'x', alt, ""},
    };
    for (const key_case& c : cases) {
        console_key key;
        key.scan = c.scan;
        key.character = c.character;
        key.shift = (c.modifiers & shift) != 0;
        key.ctrl = (c.modifiers & ctrl) != 0;
        key.alt = (c.modifiers & alt) != 0;
        key.enhanced = (c.modifiers & grey) != 0;
        EXPECT_EQ(shown(console_key_codes(key)), shown(c.codes)) << c.what;
    }
}

// Replays the events from a state with no button held and writes the reports as one line, so that
// a whole gesture is compared as a single string.
std::string reports_of(const std::vector<console_mouse>& events)
{
    // Lives across the loop because a press or release shows as a difference between the buttons
    // held so far and those in the next event.
    unsigned held = 0;
    std::vector<mouse_report> reports;
    for (const console_mouse& event : events)
        console_mouse_reports(held, event, reports);
    // Indexed by r.kind, so the order of the words must follow the values of the kinds.
    static const char* const kinds[] = {"press", "release", "move", "up", "down"};
    std::string out;
    for (const mouse_report& r : reports)
        out += std::string(kinds[r.kind]) + " " + std::to_string(r.button) + " " + std::to_string(r.row) + "," +
               std::to_string(r.column) + " m" + std::to_string(r.modifiers) + "; ";
    return out;
}

// An event's first field is the mask of buttons down; its fourth and fifth are column and row, the
// reverse of the printed order. Mask 5 has bits 0 and 2 set, so it gives presses of buttons 0 and
// 2.
TEST(ConsoleMouse, ButtonChangesBecomePressesAndReleases)
{
    // A left drag from 3,10 to 4,12 and back up; the right button pressed
    // and let go at once (two events: the console reports each change).
    EXPECT_EQ(reports_of({{1, false, 0, 10, 3, 0}, {1, true, 0, 12, 4, 0}, {0, false, 0, 12, 4, 0}}),
              "press 0 3,10 m0; move 0 4,12 m0; release 0 4,12 m0; ");
    // Mask 2 is bit 1, hence button 1. The modifiers are those of the event itself: Ctrl is down
    // at the press and up at the release, giving m2 and then m0.
    EXPECT_EQ(reports_of({{2, false, 0, 1, 1, mouse_ctrl}, {0, false, 0, 1, 1, 0}}),
              "press 1 1,1 m2; release 1 1,1 m0; ");
    // Two buttons changing in one event: one report for each, in button order.
    EXPECT_EQ(reports_of({{5, false, 0, 2, 2, 0}, {0, false, 0, 2, 2, 0}}),
              "press 0 2,2 m0; press 2 2,2 m0; release 0 2,2 m0; release 2 2,2 m0; ");
}

// With no button held, a move carries -1 in place of a button number, and so do the wheel reports.
TEST(ConsoleMouse, MovesAndTheWheel)
{
    EXPECT_EQ(reports_of({{0, true, 0, 40, 12, 0}}), "move -1 12,40 m0; ");
    // The sign of the third field gives the direction: 120 is up, -120 is down.
    EXPECT_EQ(reports_of({{0, false, 120, 40, 12, 0}, {0, false, -120, 40, 12, mouse_shift}}),
              "up -1 12,40 m0; down -1 12,40 m1; ");
    // The right button held through a move names it.
    EXPECT_EQ(reports_of({{2, false, 0, 5, 5, 0}, {2, true, 0, 6, 5, 0}}), "press 1 5,5 m0; move 1 5,6 m0; ");
}

// Parameters are grouped before they are split: 38 or 48 takes either 5 and an index or 2 and
// three components, so 38;5;227;48;5;19 becomes two sequences, not six. An empty parameter is
// written out as 0. Sequences that do not end in m, and one cut off by the end of the text, come
// out as they went in.
TEST(ConsoleSequences, CompoundPensAreSentOneAttributeASequence)
{
    const struct {
        const char* what;
        std::string in, out;
    } cases[] = {
        {"a 256-colour pen", "\x1b[38;5;227;48;5;19mA", "\x1b[38;5;227m\x1b[48;5;19mA"},
        {"blink before a colour", "\x1b[5;38;5;83mB", "\x1b[5m\x1b[38;5;83mB"},
        {"direct colours", "\x1b[0;38;2;170;0;170;48;2;0;0;0m", "\x1b[0m\x1b[38;2;170;0;170m\x1b[48;2;0;0;0m"},
        {"the 16 colours, an empty parameter", "\x1b[;1;34m", "\x1b[0m\x1b[1m\x1b[34m"},
        {"one attribute stays as it is", "\x1b[0m\x1b[38;5;1m", "\x1b[0m\x1b[38;5;1m"},
        {"line feeds stay: the console is told not to return with them", "a\n\nb", "a\n\nb"},
        {"other sequences pass", "\x1b[3;10H\x1b[?25l\x1bM\x1b[2J", "\x1b[3;10H\x1b[?25l\x1bM\x1b[2J"},
        {"glyphs pass", "\xe2\x95\x94\xe2\x95\x90", "\xe2\x95\x94\xe2\x95\x90"},
        {"a sequence cut at the end", "x\x1b[38;5", "x\x1b[38;5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown(console_sequences(c.in)), shown(c.out)) << c.what;
}

} // namespace
} // namespace tesseline
