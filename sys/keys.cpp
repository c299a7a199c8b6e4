// sys/keys.cpp -- the names of key values, read from the keyboard table that
// the key constants and the terminal's decoder come from.
// SPDX-License-Identifier: MIT

#include <tesseline/key_names.h>
#include <tesseline/keys.h>

#include "sys/sys.h"

namespace tesseline::keys {

const key_row& key_row_missing()
{
    static const key_row none{"", 0, 0, 0, 0};
    return none;
}

// The row and column that give key, columns in the order plain, Shift, Ctrl,
// Alt, rows in table order: so 8 is Backspace before it is Ctrl-H, and 10 is
// Ctrl-Enter before it is Ctrl-J.
static std::string name_from_table(int key)
{
    static const char* const prefixes[] = {"", "Shift-", "Ctrl-", "Alt-"};
    for (int column = 0; column < 4; ++column)
        for (const key_row& row : key_rows) {
            const int values[] = {row.plain, row.shift, row.ctrl, row.alt};
            if (values[column] == key)
                return std::string(prefixes[column]) + row.name;
        }
    return "";
}

std::string key_name(int key)
{
    if (key <= 0 || key > 0xFFFF || (key > 0xFF && (key & 0xFF) != 0))
        return "";
    if (key == ' ')
        return "Space";
    if (key > ' ' && key < 0x7F)
        return std::string(1, static_cast<char>(key));
    if (key >= 0x80 && key <= 0xFF)
        return cp437_utf8(static_cast<std::uint8_t>(key));
    std::string name = name_from_table(key);
    if (name.empty() && key > 0xFF)
        name = "Scan " + std::to_string(key >> 8);
    return name;
}

} // namespace tesseline::keys
