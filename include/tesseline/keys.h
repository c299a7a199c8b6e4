// keys.h -- the key value a program reads, a constant for every key, and the
// one table of the PC keyboard that the constants, the key names
// (key_names.h) and the terminal's key decoder are all made from.
// SPDX-License-Identifier: MIT
#pragma once

// Nothing of the standard library beyond the language itself: tesseline.h
// includes this header, and a C-style program pays for what it includes at
// every compile.  key_name, which returns a std::string, is in key_names.h.
#include <tesseline/export.h>

namespace tesseline::keys {

// ---- The key value -----------------------------------------------------------------
// One int for one key press: the character code (1 to 255, in code page 437)
// for a key that has a character, 256 x the scan code for a key that has none
// (Up, scan code 72, is 0x4800), 0 for no key.  The key read without echo
// hands out the same press as two codes, 0 and then the scan code, one a read;
// the C++ face's key reads put them together into this one value.

// ---- The keyboard ------------------------------------------------------------------
// One row per key: its name and the key value DOS gives for it plain and with
// Shift, Ctrl and Alt (0: DOS has no code for that combination, and the key
// is dropped).  With more than one held, Alt counts before Ctrl and Ctrl
// before Shift.  Shift leaves the grey cursor keys as they are.  The keys
// with a character come after those without: their Ctrl forms are the ASCII
// control codes, and Alt turns most of them into a key without a character.
// The constants below name each row by its place and its name, checked
// against each other when compiled: a row put in among the others makes the
// constants after it fail to compile until their places are moved on.

struct key_row {
    const char* name; // as key_name gives it, after "Shift-", "Ctrl-" or "Alt-"
    int plain, shift, ctrl, alt;
};

inline constexpr key_row key_rows[] = {
    // name           plain     shift      ctrl       alt
    {"Up", 0x4800, 0x4800, 0x8D00, 0x9800},
    {"Down", 0x5000, 0x5000, 0x9100, 0xA000},
    {"Left", 0x4B00, 0x4B00, 0x7300, 0x9B00},
    {"Right", 0x4D00, 0x4D00, 0x7400, 0x9D00},
    {"Home", 0x4700, 0x4700, 0x7700, 0x9700},
    {"End", 0x4F00, 0x4F00, 0x7500, 0x9F00},
    {"PgUp", 0x4900, 0x4900, 0x8400, 0x9900},
    {"PgDn", 0x5100, 0x5100, 0x7600, 0xA100},
    {"Ins", 0x5200, 0x5200, 0x9200, 0xA200},
    {"Del", 0x5300, 0x5300, 0x9300, 0xA300},
    {"F1", 0x3B00, 0x5400, 0x5E00, 0x6800},
    {"F2", 0x3C00, 0x5500, 0x5F00, 0x6900},
    {"F3", 0x3D00, 0x5600, 0x6000, 0x6A00},
    {"F4", 0x3E00, 0x5700, 0x6100, 0x6B00},
    {"F5", 0x3F00, 0x5800, 0x6200, 0x6C00},
    {"F6", 0x4000, 0x5900, 0x6300, 0x6D00},
    {"F7", 0x4100, 0x5A00, 0x6400, 0x6E00},
    {"F8", 0x4200, 0x5B00, 0x6500, 0x6F00},
    {"F9", 0x4300, 0x5C00, 0x6600, 0x7000},
    {"F10", 0x4400, 0x5D00, 0x6700, 0x7100},
    {"F11", 0x8500, 0x8700, 0x8900, 0x8B00},
    {"F12", 0x8600, 0x8800, 0x8A00, 0x8C00},
    {"Keypad5", 0, 0, 0x8F00, 0},
    {"Tab", 9, 0x0F00, 0x9400, 0xA500},
    {"Enter", 13, 13, 10, 0x1C00},
    {"Esc", 27, 27, 27, 0x0100},
    {"Backspace", 8, 8, 127, 0x0E00},
    {"Space", ' ', ' ', 0x0300, ' '},
    {"A", 'a', 'A', 1, 0x1E00},
    {"B", 'b', 'B', 2, 0x3000},
    {"C", 'c', 'C', 3, 0x2E00},
    {"D", 'd', 'D', 4, 0x2000},
    {"E", 'e', 'E', 5, 0x1200},
    {"F", 'f', 'F', 6, 0x2100},
    {"G", 'g', 'G', 7, 0x2200},
    {"H", 'h', 'H', 8, 0x2300},
    {"I", 'i', 'I', 9, 0x1700},
    {"J", 'j', 'J', 10, 0x2400},
    {"K", 'k', 'K', 11, 0x2500},
    {"L", 'l', 'L', 12, 0x2600},
    {"M", 'm', 'M', 13, 0x3200},
    {"N", 'n', 'N', 14, 0x3100},
    {"O", 'o', 'O', 15, 0x1800},
    {"P", 'p', 'P', 16, 0x1900},
    {"Q", 'q', 'Q', 17, 0x1000},
    {"R", 'r', 'R', 18, 0x1300},
    {"S", 's', 'S', 19, 0x1F00},
    {"T", 't', 'T', 20, 0x1400},
    {"U", 'u', 'U', 21, 0x1600},
    {"V", 'v', 'V', 22, 0x2F00},
    {"W", 'w', 'W', 23, 0x1100},
    {"X", 'x', 'X', 24, 0x2D00},
    {"Y", 'y', 'Y', 25, 0x1500},
    {"Z", 'z', 'Z', 26, 0x2C00},
    {"1", '1', '!', 0, 0x7800},
    {"2", '2', '@', 0x0300, 0x7900},
    {"3", '3', '#', 0, 0x7A00},
    {"4", '4', '$', 0, 0x7B00},
    {"5", '5', '%', 0, 0x7C00},
    {"6", '6', '^', 30, 0x7D00},
    {"7", '7', '&', 0, 0x7E00},
    {"8", '8', '*', 0, 0x7F00},
    {"9", '9', '(', 0, 0x8000},
    {"0", '0', ')', 0, 0x8100},
    {"-", '-', '_', 31, 0x8200},
    {"=", '=', '+', 0, 0x8300},
    {"[", '[', '{', 27, 0x1A00},
    {"]", ']', '}', 29, 0x1B00},
    {";", ';', ':', 0, 0x2700},
    {"'", '\'', '"', 0, 0x2800},
    {"`", '`', '~', 0, 0x2900},
    {"\\", '\\', '|', 28, 0x2B00},
    {",", ',', '<', 0, 0x3300},
    {".", '.', '>', 0, 0x3400},
    {"/", '/', '?', 0, 0x3500},
};

// A row is found by its name when the program is compiled; a name not in the
// table fails to compile.  (Called while the program runs, an unknown name
// gives a row of no keys, named "".)
TESSELINE_API const key_row& key_row_missing();

constexpr bool key_same_name(const char* a, const char* b)
{
    while (*a != 0 && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

constexpr const key_row& key_row_named(const char* name)
{
    for (const key_row& row : key_rows)
        if (key_same_name(row.name, name))
            return row;
    return key_row_missing();
}

// The row at place in the table (from 0), when it is the one named name; a
// name that is not that row's, or a place past the table, fails to compile
// (and while the program runs gives the row of no keys).  The constants
// below are found so, not by key_row_named: every program that includes this
// header evaluates them at each compile, and a search of the table by name
// for each of them cost the compiler several times all the rest of the header.
constexpr const key_row& key_row_at(int place, const char* name)
{
    if (place < 0 || place >= static_cast<int>(sizeof key_rows / sizeof key_rows[0]))
        return key_row_missing();
    const key_row& row = key_rows[place];
    return key_same_name(row.name, name) ? row : key_row_missing();
}

// ---- Names for the keys ------------------------------------------------------------

constexpr int key_none = 0;

// The keys without a character.  Shift gives no code of its own with these:
// Shift-Up is Up.
constexpr int key_up = key_row_at(0, "Up").plain;
constexpr int key_down = key_row_at(1, "Down").plain;
constexpr int key_left = key_row_at(2, "Left").plain;
constexpr int key_right = key_row_at(3, "Right").plain;
constexpr int key_home = key_row_at(4, "Home").plain;
constexpr int key_end = key_row_at(5, "End").plain;
constexpr int key_page_up = key_row_at(6, "PgUp").plain;
constexpr int key_page_down = key_row_at(7, "PgDn").plain;
constexpr int key_insert = key_row_at(8, "Ins").plain;
constexpr int key_delete = key_row_at(9, "Del").plain;

constexpr int key_ctrl_up = key_row_at(0, "Up").ctrl;
constexpr int key_ctrl_down = key_row_at(1, "Down").ctrl;
constexpr int key_ctrl_left = key_row_at(2, "Left").ctrl;
constexpr int key_ctrl_right = key_row_at(3, "Right").ctrl;
constexpr int key_ctrl_home = key_row_at(4, "Home").ctrl;
constexpr int key_ctrl_end = key_row_at(5, "End").ctrl;
constexpr int key_ctrl_page_up = key_row_at(6, "PgUp").ctrl;
constexpr int key_ctrl_page_down = key_row_at(7, "PgDn").ctrl;
constexpr int key_ctrl_insert = key_row_at(8, "Ins").ctrl;
constexpr int key_ctrl_delete = key_row_at(9, "Del").ctrl;

constexpr int key_alt_up = key_row_at(0, "Up").alt;
constexpr int key_alt_down = key_row_at(1, "Down").alt;
constexpr int key_alt_left = key_row_at(2, "Left").alt;
constexpr int key_alt_right = key_row_at(3, "Right").alt;
constexpr int key_alt_home = key_row_at(4, "Home").alt;
constexpr int key_alt_end = key_row_at(5, "End").alt;
constexpr int key_alt_page_up = key_row_at(6, "PgUp").alt;
constexpr int key_alt_page_down = key_row_at(7, "PgDn").alt;
constexpr int key_alt_insert = key_row_at(8, "Ins").alt;
constexpr int key_alt_delete = key_row_at(9, "Del").alt;

constexpr int key_f1 = key_row_at(10, "F1").plain;
constexpr int key_f2 = key_row_at(11, "F2").plain;
constexpr int key_f3 = key_row_at(12, "F3").plain;
constexpr int key_f4 = key_row_at(13, "F4").plain;
constexpr int key_f5 = key_row_at(14, "F5").plain;
constexpr int key_f6 = key_row_at(15, "F6").plain;
constexpr int key_f7 = key_row_at(16, "F7").plain;
constexpr int key_f8 = key_row_at(17, "F8").plain;
constexpr int key_f9 = key_row_at(18, "F9").plain;
constexpr int key_f10 = key_row_at(19, "F10").plain;
constexpr int key_f11 = key_row_at(20, "F11").plain;
constexpr int key_f12 = key_row_at(21, "F12").plain;

constexpr int key_shift_f1 = key_row_at(10, "F1").shift;
constexpr int key_shift_f2 = key_row_at(11, "F2").shift;
constexpr int key_shift_f3 = key_row_at(12, "F3").shift;
constexpr int key_shift_f4 = key_row_at(13, "F4").shift;
constexpr int key_shift_f5 = key_row_at(14, "F5").shift;
constexpr int key_shift_f6 = key_row_at(15, "F6").shift;
constexpr int key_shift_f7 = key_row_at(16, "F7").shift;
constexpr int key_shift_f8 = key_row_at(17, "F8").shift;
constexpr int key_shift_f9 = key_row_at(18, "F9").shift;
constexpr int key_shift_f10 = key_row_at(19, "F10").shift;
constexpr int key_shift_f11 = key_row_at(20, "F11").shift;
constexpr int key_shift_f12 = key_row_at(21, "F12").shift;

constexpr int key_ctrl_f1 = key_row_at(10, "F1").ctrl;
constexpr int key_ctrl_f2 = key_row_at(11, "F2").ctrl;
constexpr int key_ctrl_f3 = key_row_at(12, "F3").ctrl;
constexpr int key_ctrl_f4 = key_row_at(13, "F4").ctrl;
constexpr int key_ctrl_f5 = key_row_at(14, "F5").ctrl;
constexpr int key_ctrl_f6 = key_row_at(15, "F6").ctrl;
constexpr int key_ctrl_f7 = key_row_at(16, "F7").ctrl;
constexpr int key_ctrl_f8 = key_row_at(17, "F8").ctrl;
constexpr int key_ctrl_f9 = key_row_at(18, "F9").ctrl;
constexpr int key_ctrl_f10 = key_row_at(19, "F10").ctrl;
constexpr int key_ctrl_f11 = key_row_at(20, "F11").ctrl;
constexpr int key_ctrl_f12 = key_row_at(21, "F12").ctrl;

constexpr int key_alt_f1 = key_row_at(10, "F1").alt;
constexpr int key_alt_f2 = key_row_at(11, "F2").alt;
constexpr int key_alt_f3 = key_row_at(12, "F3").alt;
constexpr int key_alt_f4 = key_row_at(13, "F4").alt;
constexpr int key_alt_f5 = key_row_at(14, "F5").alt;
constexpr int key_alt_f6 = key_row_at(15, "F6").alt;
constexpr int key_alt_f7 = key_row_at(16, "F7").alt;
constexpr int key_alt_f8 = key_row_at(17, "F8").alt;
constexpr int key_alt_f9 = key_row_at(18, "F9").alt;
constexpr int key_alt_f10 = key_row_at(19, "F10").alt;
constexpr int key_alt_f11 = key_row_at(20, "F11").alt;
constexpr int key_alt_f12 = key_row_at(21, "F12").alt;

// Keypad 5 with Num Lock off: only Ctrl gives it a code.
constexpr int key_ctrl_keypad_5 = key_row_at(22, "Keypad5").ctrl;

// Keys with a character, and the codes Shift, Ctrl and Alt make of them.
// Ctrl-Space (Ctrl-@, Ctrl-2) is NUL, a key without a character.
constexpr int key_esc = key_row_at(25, "Esc").plain;
constexpr int key_enter = key_row_at(24, "Enter").plain;
constexpr int key_tab = key_row_at(23, "Tab").plain;
constexpr int key_backspace = key_row_at(26, "Backspace").plain;
constexpr int key_space = key_row_at(27, "Space").plain;
constexpr int key_shift_tab = key_row_at(23, "Tab").shift;
constexpr int key_ctrl_tab = key_row_at(23, "Tab").ctrl;
constexpr int key_ctrl_enter = key_row_at(24, "Enter").ctrl;
constexpr int key_ctrl_backspace = key_row_at(26, "Backspace").ctrl;
constexpr int key_ctrl_space = key_row_at(27, "Space").ctrl;
constexpr int key_alt_esc = key_row_at(25, "Esc").alt;
constexpr int key_alt_enter = key_row_at(24, "Enter").alt;
constexpr int key_alt_tab = key_row_at(23, "Tab").alt;
constexpr int key_alt_backspace = key_row_at(26, "Backspace").alt;

// Ctrl with a letter: the control codes 1 to 26.  Ctrl-H, Ctrl-I, Ctrl-M and
// Ctrl-J are the codes of Backspace, Tab, Enter and Ctrl-Enter too.
constexpr int key_ctrl_a = key_row_at(28, "A").ctrl;
constexpr int key_ctrl_b = key_row_at(29, "B").ctrl;
constexpr int key_ctrl_c = key_row_at(30, "C").ctrl;
constexpr int key_ctrl_d = key_row_at(31, "D").ctrl;
constexpr int key_ctrl_e = key_row_at(32, "E").ctrl;
constexpr int key_ctrl_f = key_row_at(33, "F").ctrl;
constexpr int key_ctrl_g = key_row_at(34, "G").ctrl;
constexpr int key_ctrl_h = key_row_at(35, "H").ctrl;
constexpr int key_ctrl_i = key_row_at(36, "I").ctrl;
constexpr int key_ctrl_j = key_row_at(37, "J").ctrl;
constexpr int key_ctrl_k = key_row_at(38, "K").ctrl;
constexpr int key_ctrl_l = key_row_at(39, "L").ctrl;
constexpr int key_ctrl_m = key_row_at(40, "M").ctrl;
constexpr int key_ctrl_n = key_row_at(41, "N").ctrl;
constexpr int key_ctrl_o = key_row_at(42, "O").ctrl;
constexpr int key_ctrl_p = key_row_at(43, "P").ctrl;
constexpr int key_ctrl_q = key_row_at(44, "Q").ctrl;
constexpr int key_ctrl_r = key_row_at(45, "R").ctrl;
constexpr int key_ctrl_s = key_row_at(46, "S").ctrl;
constexpr int key_ctrl_t = key_row_at(47, "T").ctrl;
constexpr int key_ctrl_u = key_row_at(48, "U").ctrl;
constexpr int key_ctrl_v = key_row_at(49, "V").ctrl;
constexpr int key_ctrl_w = key_row_at(50, "W").ctrl;
constexpr int key_ctrl_x = key_row_at(51, "X").ctrl;
constexpr int key_ctrl_y = key_row_at(52, "Y").ctrl;
constexpr int key_ctrl_z = key_row_at(53, "Z").ctrl;
constexpr int key_ctrl_left_bracket = key_row_at(66, "[").ctrl;
constexpr int key_ctrl_backslash = key_row_at(71, "\\").ctrl;
constexpr int key_ctrl_right_bracket = key_row_at(67, "]").ctrl;
constexpr int key_ctrl_6 = key_row_at(59, "6").ctrl;
constexpr int key_ctrl_minus = key_row_at(64, "-").ctrl;

// Alt with a letter, a digit or a sign: the scan code of the key.
constexpr int key_alt_a = key_row_at(28, "A").alt;
constexpr int key_alt_b = key_row_at(29, "B").alt;
constexpr int key_alt_c = key_row_at(30, "C").alt;
constexpr int key_alt_d = key_row_at(31, "D").alt;
constexpr int key_alt_e = key_row_at(32, "E").alt;
constexpr int key_alt_f = key_row_at(33, "F").alt;
constexpr int key_alt_g = key_row_at(34, "G").alt;
constexpr int key_alt_h = key_row_at(35, "H").alt;
constexpr int key_alt_i = key_row_at(36, "I").alt;
constexpr int key_alt_j = key_row_at(37, "J").alt;
constexpr int key_alt_k = key_row_at(38, "K").alt;
constexpr int key_alt_l = key_row_at(39, "L").alt;
constexpr int key_alt_m = key_row_at(40, "M").alt;
constexpr int key_alt_n = key_row_at(41, "N").alt;
constexpr int key_alt_o = key_row_at(42, "O").alt;
constexpr int key_alt_p = key_row_at(43, "P").alt;
constexpr int key_alt_q = key_row_at(44, "Q").alt;
constexpr int key_alt_r = key_row_at(45, "R").alt;
constexpr int key_alt_s = key_row_at(46, "S").alt;
constexpr int key_alt_t = key_row_at(47, "T").alt;
constexpr int key_alt_u = key_row_at(48, "U").alt;
constexpr int key_alt_v = key_row_at(49, "V").alt;
constexpr int key_alt_w = key_row_at(50, "W").alt;
constexpr int key_alt_x = key_row_at(51, "X").alt;
constexpr int key_alt_y = key_row_at(52, "Y").alt;
constexpr int key_alt_z = key_row_at(53, "Z").alt;
constexpr int key_alt_0 = key_row_at(63, "0").alt;
constexpr int key_alt_1 = key_row_at(54, "1").alt;
constexpr int key_alt_2 = key_row_at(55, "2").alt;
constexpr int key_alt_3 = key_row_at(56, "3").alt;
constexpr int key_alt_4 = key_row_at(57, "4").alt;
constexpr int key_alt_5 = key_row_at(58, "5").alt;
constexpr int key_alt_6 = key_row_at(59, "6").alt;
constexpr int key_alt_7 = key_row_at(60, "7").alt;
constexpr int key_alt_8 = key_row_at(61, "8").alt;
constexpr int key_alt_9 = key_row_at(62, "9").alt;
constexpr int key_alt_minus = key_row_at(64, "-").alt;
constexpr int key_alt_equals = key_row_at(65, "=").alt;
constexpr int key_alt_left_bracket = key_row_at(66, "[").alt;
constexpr int key_alt_right_bracket = key_row_at(67, "]").alt;
constexpr int key_alt_semicolon = key_row_at(68, ";").alt;
constexpr int key_alt_quote = key_row_at(69, "'").alt;
constexpr int key_alt_backquote = key_row_at(70, "`").alt;
constexpr int key_alt_backslash = key_row_at(71, "\\").alt;
constexpr int key_alt_comma = key_row_at(72, ",").alt;
constexpr int key_alt_period = key_row_at(73, ".").alt;
constexpr int key_alt_slash = key_row_at(74, "/").alt;

} // namespace tesseline::keys

namespace tesseline {
using namespace keys;
} // namespace tesseline
