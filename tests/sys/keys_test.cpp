// tests/sys/keys_test.cpp -- the key values: the constants against the codes
// DOS gives, and the name of every key.
// SPDX-License-Identifier: MIT

#include <map>
#include <string>

#include <gtest/gtest.h>

#include <tesseline/key_names.h>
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

// Every value written out as DOS gives it (256 x the scan code for a key
// without a character), not through the constants, so that a wrong code in
// the keyboard table shows here as a wrong name.
TEST(KeyName, NamesKeysWithoutACharacterByTheirDosCodes)
{
    const name_case cases[] = {
        // plain
        {0x4800, "Up"},
        {0x5000, "Down"},
        {0x4B00, "Left"},
        {0x4D00, "Right"},
        {0x4700, "Home"},
        {0x4F00, "End"},
        {0x4900, "PgUp"},
        {0x5100, "PgDn"},
        {0x5200, "Ins"},
        {0x5300, "Del"},
        {0x3B00, "F1"},
        {0x4400, "F10"},
        {0x8500, "F11"},
        {0x8600, "F12"},
        // Shift: the function keys and Tab have codes of their own
        {0x5400, "Shift-F1"},
        {0x5800, "Shift-F5"},
        {0x5D00, "Shift-F10"},
        {0x8700, "Shift-F11"},
        {0x8800, "Shift-F12"},
        {0x0F00, "Shift-Tab"},
        // Ctrl
        {0x5E00, "Ctrl-F1"},
        {0x6700, "Ctrl-F10"},
        {0x8A00, "Ctrl-F12"},
        {0x7300, "Ctrl-Left"},
        {0x7400, "Ctrl-Right"},
        {0x7700, "Ctrl-Home"},
        {0x7500, "Ctrl-End"},
        {0x8400, "Ctrl-PgUp"},
        {0x7600, "Ctrl-PgDn"},
        {0x8D00, "Ctrl-Up"},
        {0x9100, "Ctrl-Down"},
        {0x9200, "Ctrl-Ins"},
        {0x9300, "Ctrl-Del"},
        {0x9400, "Ctrl-Tab"},
        {0x8F00, "Ctrl-Keypad5"},
        {0x0300, "Ctrl-Space"}, // Ctrl-2 gives the same value
        // Alt
        {0x6800, "Alt-F1"},
        {0x7100, "Alt-F10"},
        {0x8C00, "Alt-F12"},
        {0x9800, "Alt-Up"},
        {0xA000, "Alt-Down"},
        {0x9B00, "Alt-Left"},
        {0x9D00, "Alt-Right"},
        {0x9700, "Alt-Home"},
        {0x9F00, "Alt-End"},
        {0x9900, "Alt-PgUp"},
        {0xA100, "Alt-PgDn"},
        {0xA200, "Alt-Ins"},
        {0xA300, "Alt-Del"},
        {0xA500, "Alt-Tab"},
        {0x1C00, "Alt-Enter"},
        {0x0100, "Alt-Esc"},
        {0x0E00, "Alt-Backspace"},
        {0x1E00, "Alt-A"},
        {0x1000, "Alt-Q"},
        {0x3200, "Alt-M"},
        {0x2D00, "Alt-X"},
        {0x2C00, "Alt-Z"},
        {0x7800, "Alt-1"},
        {0x8100, "Alt-0"},
        {0x8200, "Alt--"},
        {0x8300, "Alt-="},
        {0x1A00, "Alt-["},
        {0x1B00, "Alt-]"},
        {0x2700, "Alt-;"},
        {0x2800, "Alt-'"},
        {0x2900, "Alt-`"},
        {0x2B00, "Alt-\\"},
        {0x3300, "Alt-,"},
        {0x3400, "Alt-."},
        {0x3500, "Alt-/"},
        // scan codes of no key the table knows (Caps Lock is 58)
        {0x0200, "Scan 2"},
        {0x3A00, "Scan 58"},
        {0xFF00, "Scan 255"},
    };
    for (const name_case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "key 0x" << std::hex << c.key);
        EXPECT_EQ(key_name(c.key), c.name);
    }
}

// A character is itself in UTF-8; a control code is named after the key that
// types it, the plain key before a Ctrl form (8 is Backspace, not Ctrl-H).
TEST(KeyName, NamesCharactersAndControlCodes)
{
    const name_case cases[] = {
        {'a', "a"},
        {'Z', "Z"},
        {'%', "%"},
        {'~', "~"},
        {'\\', "\\"},
        {' ', "Space"},
        {13, "Enter"},
        {27, "Esc"},
        {9, "Tab"},
        {8, "Backspace"},
        {10, "Ctrl-Enter"},
        {127, "Ctrl-Backspace"},
        {1, "Ctrl-A"},
        {3, "Ctrl-C"},
        {26, "Ctrl-Z"},
        {28, "Ctrl-\\"},
        {29, "Ctrl-]"},
        {30, "Ctrl-6"},
        {31, "Ctrl--"},
        {0x80, "\xc3\x87"},     // Ç
        {0x82, "\xc3\xa9"},     // é
        {0xE1, "\xc3\x9f"},     // ß
        {0xC9, "\xe2\x95\x94"}, // ╔
        {0xDB, "\xe2\x96\x88"}, // █
        {0xFF, "\xc2\xa0"},     // the no-break space
    };
    for (const name_case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "key " << c.key);
        EXPECT_EQ(key_name(c.key), c.name);
    }
}

TEST(KeyName, GivesNoNameToWhatIsNoKey)
{
    for (const int value : {0, -1, -256, 0x10000, 0x4801, 0x48FF, 0x7FFFFFFF}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(key_name(value), "");
    }
}

// Over every int a key could be: each key value has a name, and no two share
// one, so that a name read back names one key.
TEST(KeyName, EveryKeyValueHasANameOfItsOwn)
{
    std::map<std::string, int> seen;
    for (int value = 1; value <= 0xFFFF; ++value) {
        const bool key = value <= 0xFF || (value & 0xFF) == 0;
        const std::string name = key_name(value);
        if (!key) {
            EXPECT_EQ(name, "") << value;
            continue;
        }
        EXPECT_NE(name, "") << value;
        const auto [at, fresh] = seen.emplace(name, value);
        EXPECT_TRUE(fresh) << '"' << name << "\" names " << at->second << " and " << value;
    }
}

} // namespace
} // namespace tesseline
