// host/transport/console.h -- the Windows console's records and sequences, apart
// from the console itself: a key event to DOS key codes, a mouse event to reports,
// the presenter's bytes in the forms every console reads.  For host/transport/ and its tests.
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/input/input.h"

namespace tesseline {

// One key press as a console key event tells it: the key's scan code (the
// PC's, set 1: A is 30, Up 72), the character it types in the keyboard's
// layout (UTF-16; 0 for none), whether it is one of the grey keys of the
// enhanced keyboard, and the modifiers held.
struct console_key {
    int scan = 0;
    std::uint32_t character = 0;
    bool enhanced = false;
    bool shift = false, ctrl = false, alt = false;
};

// The DOS key codes the press gives, by keys.h's table for its scan code:
// one code for a key with a character (typed in the layout: a character of
// code page 437 its code there), 0 and the scan code for one without ("\0H"
// for Up), nothing for a modified key DOS has no code for, a modifier alone
// or a character the code page lacks.  Ctrl with Alt typing a character is
// AltGr: the character alone.  The keypad's keys with NumLock give their digits.
std::string console_key_codes(const console_key& key);

// The button bits of a console mouse event (left 1, right 2, middle 4: the
// console's own order, which is the library's) and what it was: a move, a
// wheel turn (wheel > 0 away from the user), else a change of the buttons.
struct console_mouse {
    unsigned buttons = 0;
    bool moved = false;
    int wheel = 0;
    int column = 1, row = 1; // 1-based, in the console window's cells
    int modifiers = 0;       // mouse_shift, mouse_ctrl, mouse_alt bits
};

// The reports one event makes, appended to out: a press or a release for
// each button whose bit changed since held (the buttons held before; updated),
// a move (naming the lowest button held, or -1), or one wheel step.
void console_mouse_reports(unsigned& held, const console_mouse& event, std::vector<mouse_report>& out);

// The presenter's bytes as a console takes them: every SGR sequence with
// more than one attribute sent as one sequence per attribute (an extended
// colour, 38;5;n or 48;2;r;g;b, is one).  Wine's console reads some compound
// ones wrongly (5;38;5;n) and shows the rest of them as text; every console
// takes the single ones alike.
std::string console_sequences(const std::string& bytes);

} // namespace tesseline
