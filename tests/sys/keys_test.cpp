// tests/sys/keys_test.cpp -- the key values: the constants against the codes
// DOS gives, and the name of every key.
// SPDX-License-Identifier: MIT

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <tesseline/keys.h>

namespace tesseline {
namespace {

// A few constants against the DOS codes as the keyboard gives them (the
// decoder's tests check the rest of the table through the codes it gives).
static_assert(key_up == 72 * 256 && key_delete == 83 * 256 && key_page_down == 81 * 256);
static_assert(key_f1 == 59 * 256 && key_f10 == 68 * 256 && key_f11 == 133 * 256 && key_f12 == 134 * 256);
static_assert(key_shift_f1 == 84 * 256 && key_ctrl_f1 == 94 * 256 && key_alt_f1 == 104 * 256);
static_assert(key_ctrl_left == 115 * 256 && key_ctrl_right == 116 * 256 && key_alt_up == 152 * 256);
static_assert(key_alt_q == 16 * 256 && key_alt_a == 30 * 256 && key_alt_m == 50 * 256);
static_assert(key_alt_1 == 120 * 256 && key_alt_0 == 129 * 256 && key_alt_equals == 131 * 256);
static_assert(key_esc == 27 && key_enter == 13 && key_tab == 9 && key_backspace == 8 && key_ctrl_c == 3);
static_assert(key_shift_tab == 15 * 256 && key_ctrl_space == 3 * 256);

struct name_case {
    int key;
    const char* name;
};

TEST(KeyName, NamesEveryKindOfKey)
{
    const name_case cases[] = {
        {key_up, "Up"}, {key_shift_f5, "Shift-F5"}, {key_ctrl_left, "Ctrl-Left"}, {key_alt_x, "Alt-X"},
        {key_alt_f12, "Alt-F12"}, {key_ctrl_keypad_5, "Ctrl-Keypad5"}, {key_shift_tab, "Shift-Tab"},
        {key_ctrl_space, "Ctrl-Space"}, {key_alt_backslash, "Alt-\\"}, {key_alt_1, "Alt-1"},
        // characters, and the control codes by the key that types them
        {'a', "a"}, {'%', "%"}, {' ', "Space"}, {key_esc, "Esc"}, {key_enter, "Enter"}, {key_tab, "Tab"},
        {key_backspace, "Backspace"}, {10, "Ctrl-Enter"}, {3, "Ctrl-C"}, {127, "Ctrl-Backspace"},
        {28, "Ctrl-\\"}, {0x82, "\xc3\xa9"}, {0xC9, "\xe2\x95\x94"},
        // a scan code the keyboard has no key for, and ints that are no key
        {2 * 256, "Scan 2"}, {0, ""}, {-1, ""}, {0x10000, ""}, {key_up + 1, ""},
    };
    for (const name_case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(key_name(c.key), c.name);
    }
}

// Every key without a character in the table is named after a row and
// column that give it (Ctrl-2 and Ctrl-Space are one value; Shift-Up is Up).
TEST(KeyName, NamesEachValueOfTheTableAfterItsKey)
{
    const char* const prefixes[] = {"", "Shift-", "Ctrl-", "Alt-"};
    const auto column_values = [](const key_row& row) {
        return std::vector<int>{row.plain, row.shift, row.ctrl, row.alt};
    };
    for (const key_row& row : key_rows) {
        for (const int value : column_values(row)) {
            if (value <= 0xFF)
                continue;
            std::set<std::string> names;
            for (const key_row& other : key_rows)
                for (int column = 0; column < 4; ++column)
                    if (column_values(other)[static_cast<std::size_t>(column)] == value)
                        names.insert(prefixes[column] + std::string(other.name));
            EXPECT_EQ(names.count(key_name(value)), 1u) << key_name(value) << " for " << value;
        }
    }
}

} // namespace
} // namespace tesseline
