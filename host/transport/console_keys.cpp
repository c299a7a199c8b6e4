// host/transport/console_keys.cpp -- the console's key and mouse events as DOS key
// codes and mouse reports.  Plain functions of the records' fields, built on every
// system so that their tests run everywhere; the console transport reads the records.
// SPDX-License-Identifier: MIT

#include <tesseline/keys.h>

#include "host/transport/console.h"

namespace tesseline {

// ---- Keys ------------------------------------------------------------------------

// The table's row for each scan code of the PC keyboard (set 1), by name;
// nullptr where the code names no row (the modifiers, the keypad's * - +).
static const char* const row_names[89] = {
    // 0-15
    nullptr, "Esc", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-", "=", "Backspace", "Tab",
    // 16-31
    "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", "[", "]", "Enter", nullptr, "A", "S",
    // 32-47
    "D", "F", "G", "H", "J", "K", "L", ";", "'", "`", nullptr, "\\", "Z", "X", "C", "V",
    // 48-63
    "B", "N", "M", ",", ".", "/", nullptr, nullptr, nullptr, "Space", nullptr, "F1", "F2", "F3", "F4", "F5",
    // 64-79
    "F6", "F7", "F8", "F9", "F10", nullptr, nullptr, "Home", "Up", "PgUp", nullptr, "Left", "Keypad5", "Right",
    nullptr, "End",
    // 80-88
    "Down", "PgDn", "Ins", "Del", nullptr, nullptr, nullptr, "F11", "F12"};

// A key value (keys.h) as the codes the key read gives, one a read.
static std::string codes_of(int value)
{
    if (value <= 0)
        return "";
    if (value < 256)
        return std::string(1, static_cast<char>(value));
    return std::string(1, '\0') + static_cast<char>(value >> 8);
}

// A typed character as its code page 437 code: nothing where the page has none.
static std::string character_code(std::uint32_t character)
{
    const int code = cp437_from_code_point(character);
    return code > 0 ? std::string(1, static_cast<char>(code)) : "";
}

std::string console_key_codes(const console_key& key)
{
    const char* name = key.scan > 0 && key.scan < 89 ? row_names[key.scan] : nullptr;
    // The grey keys share their scan codes with the keypad's: the keypad's
    // Enter and / are the main ones, and the grey cursor keys are the
    // keypad's without NumLock.  With NumLock the keypad types its digits
    // and point, which the console gives as the character.
    const bool keypad = !key.enhanced && key.scan >= 71 && key.scan <= 83 && key.scan != 74 && key.scan != 78;
    if (keypad && key.character >= '0' && key.character <= '9' && !key.alt && !key.ctrl)
        return character_code(key.character);
    if (keypad && key.character == '.' && !key.alt && !key.ctrl)
        return ".";
    // AltGr is Ctrl and Alt together to the console: the character it types
    // is the key.
    if (key.ctrl && key.alt && key.character >= ' ')
        return character_code(key.character);
    if (name == nullptr) {
        // A key outside the table (the keypad's * - +, a character pasted or
        // composed, which come with no scan code) types its character; with
        // Alt, DOS has nothing for it.
        if (key.alt || key.character == 0)
            return "";
        return character_code(key.character);
    }
    const keys::key_row& row = keys::key_row_named(name);
    if (key.alt)
        return codes_of(row.alt);
    if (key.ctrl)
        return codes_of(row.ctrl);
    // A printable character is taken as the layout types it (an AZERTY A
    // is scan code 16); the rest, Tab, Enter and the keys without one, by
    // the table.
    if (key.character >= ' ')
        return character_code(key.character);
    return codes_of(key.shift ? row.shift : row.plain);
}

// ---- The mouse -------------------------------------------------------------------

void console_mouse_reports(unsigned& held, const console_mouse& event, std::vector<mouse_report>& out)
{
    mouse_report report;
    report.column = event.column;
    report.row = event.row;
    report.modifiers = event.modifiers;
    if (event.wheel != 0) {
        report.kind = event.wheel > 0 ? mouse_report::wheel_up : mouse_report::wheel_down;
        out.push_back(report);
        return;
    }
    const unsigned now = event.buttons & 7u;
    const unsigned changed = now ^ held;
    for (int button = 0; button < 3; ++button) {
        const unsigned bit = 1u << button;
        if ((changed & bit) == 0)
            continue;
        report.kind = (now & bit) ? mouse_report::press : mouse_report::release;
        report.button = button;
        out.push_back(report);
    }
    held = now;
    if (changed == 0 && event.moved) {
        report.kind = mouse_report::move;
        report.button = (now & 1u) ? 0 : (now & 2u) ? 1 : (now & 4u) ? 2 : -1;
        out.push_back(report);
    }
}

} // namespace tesseline
