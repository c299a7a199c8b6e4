// host/input/key_meaning.h -- what the keyboard decoder's files share: the
// modifiers, the DOS codes that a character or a whole sequence gives, and
// the mouse reports a sequence is (host/input/mouse_reports.cpp).
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/input/input.h"

namespace tesseline {

// Modifier bits as the terminal's modifier parameter carries them, less one.
constexpr int mod_shift = 1;
constexpr int mod_alt = 2;
constexpr int mod_ctrl = 4;
constexpr int mod_meta = 8; // taken as Alt: DOS has no Meta

// Each of these appends to codes the key codes its key gives, as the key read
// hands them out (a character's code, or 0 and then the scan code), or
// nothing for a key DOS has no code for.

// A character key (ch 0-127, as the terminal sent it) with modifiers.
void emit_char(std::string& codes, int ch, int mods);
// A Unicode character typed or pasted: ASCII as emit_char has it, a character
// of the code page as its code there; any other character, or one with Ctrl
// or Alt, gives nothing.
void emit_unicode(std::string& codes, std::uint32_t code_point, int mods);
// A whole CSI sequence: private marker, parameters, intermediates, final
// byte.  The paste's start marker sets decoder.in_paste.
void interpret_csi(key_decoder& decoder, std::string_view marker, std::string_view params,
                   std::string_view intermediates, char final, std::string& codes, int mods);
// The Linux console's F1-F5, Esc [ [ A to Esc [ [ E, by the last letter.
void interpret_linux_function_key(char letter, std::string& codes, int mods);
// A whole SS3 sequence: the modifier digits some terminals put before the
// final byte, then the final byte.  False when final cannot end a sequence.
bool interpret_ss3(std::string_view params, char final, std::string& codes, int mods);

// A whole CSI sequence that is a mouse report, SGR (marker '<', final 'M' a
// press or a move, 'm' a release) or urxvt's (no marker, final 'M'), each
// with three numbers: 1 with report filled, 0 for a report that is dropped
// (the wheel's left and right, the buttons past it, a cell below 1), -1
// when the sequence is no mouse report.
int csi_mouse_report(std::string_view marker, std::string_view params, std::string_view intermediates, char final,
                     mouse_report& report);
// The legacy report's three bytes after ESC [ M: false when it is dropped
// (a cell the form cannot carry, as above).
bool legacy_mouse_report(unsigned char b, unsigned char x, unsigned char y, mouse_report& report);

} // namespace tesseline
