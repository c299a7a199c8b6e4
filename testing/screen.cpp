// testing/screen.cpp -- the screen a pilot reads (cells, text, windows), the
// glyphs of code page 437 in UTF-8, and keys and mouse inputs as the bytes of
// a key script.
// SPDX-License-Identifier: MIT

#include "testing/testing.h"

#include <array>
#include <cctype>
#include <map>

#include <tesseline/key_names.h>

#include "sys/sys.h"

namespace tesseline::testing {

// ---- Glyphs --------------------------------------------------------------------

const std::string& glyph_utf8(int code)
{
    static const std::array<std::string, 256> glyphs = [] {
        std::array<std::string, 256> made;
        for (int i = 0; i < 256; ++i)
            made[static_cast<std::size_t>(i)] = cp437_utf8(static_cast<std::uint8_t>(i));
        return made;
    }();
    return glyphs[static_cast<std::size_t>(code & 0xFF)];
}

int code_of_utf8(std::string_view text, std::size_t& at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(at);
    const std::size_t length = first < 0x80 ? 1 : (first >> 5) == 6 ? 2 : (first >> 4) == 14 ? 3 : (first >> 3) == 30 ? 4 : 0;
    if (length == 0 || at + length > text.size()) {
        ++at;
        return -1;
    }
    char32_t c = length == 1 ? first : first & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            ++at;
            return -1;
        }
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    at += length;
    // The control characters are no glyph of the page (its codes below 20h
    // and 7Fh show as pictures); a blank is 20h, not 00h.
    if (c < 0x20 || c == 0x7F)
        return -1;
    return cp437_from_code_point(static_cast<std::uint32_t>(c));
}

// ---- The screen ------------------------------------------------------------------

static bool on_page(int row, int col) { return row >= 1 && row <= 25 && col >= 1 && col <= 80; }

static std::size_t cell_offset(int row, int col) { return static_cast<std::size_t>(((row - 1) * 80 + col - 1) * 2); }

int screen_state::glyph(int row, int col) const
{
    return on_page(row, col) && page.size() >= 4000 ? static_cast<unsigned char>(page[cell_offset(row, col)]) : 0;
}

int screen_state::attribute(int row, int col) const
{
    return on_page(row, col) && page.size() >= 4000 ? static_cast<unsigned char>(page[cell_offset(row, col) + 1])
                                                    : 0;
}

std::string screen_state::glyph_text(int row, int col) const
{
    return on_page(row, col) ? glyph_utf8(glyph(row, col)) : std::string();
}

std::string screen_state::text(int row, int col, int length) const
{
    std::string out;
    for (int i = 0; i < length; ++i)
        out += glyph_text(row, col + i);
    return out;
}

std::string screen_state::row_text(int row) const { return text(row, 1, 80); }

std::string screen_state::text() const
{
    std::string out;
    for (int row = 1; row <= 25; ++row)
        out += row_text(row) + "\n";
    return out;
}

const window_info* screen_state::window(int id) const
{
    for (const window_info& w : windows)
        if (w.id == id)
            return &w;
    return nullptr;
}

// ---- Keys ---------------------------------------------------------------------------

std::string key_bytes(int key)
{
    if (key >= 1 && key <= 255)
        return std::string(1, static_cast<char>(key));
    if (key > 255 && key <= 0xFFFF && (key & 0xFF) == 0)
        return std::string(1, '\0') + static_cast<char>(key >> 8);
    return {};
}

static std::string folded(std::string_view name)
{
    std::string out(name);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

int key_named(std::string_view name)
{
    // Every key value's name, made once from key_name: the names are the
    // keyboard table's, whatever it holds.  A single character is looked up
    // as it stands ("a" is not "A"); longer names in any case.
    static const std::map<std::string, int> exact = [] {
        std::map<std::string, int> made;
        for (int code = 1; code <= 0xFF; ++code)
            for (const int key : {code, code << 8}) {
                const std::string n = keys::key_name(key);
                if (!n.empty() && n.rfind("Scan ", 0) != 0)
                    made.emplace(n, key);
            }
        return made;
    }();
    static const std::map<std::string, int> any_case = [] {
        std::map<std::string, int> made;
        for (const auto& [n, key] : exact)
            if (n.size() > 1)
                made.emplace(folded(n), key);
        return made;
    }();
    if (const auto found = exact.find(std::string(name)); found != exact.end())
        return found->second;
    const auto found = any_case.find(folded(name));
    return found == any_case.end() ? 0 : found->second;
}

// ---- The mouse -------------------------------------------------------------------------
// The terminal's SGR report: Cb is the button (0 left, 1 middle, 2 right, 3
// none), plus the modifiers, plus 32 for a move, or 64 and 65 for the wheel.

static std::string report(int code, int row, int col, char final_byte)
{
    return "\x1b[<" + std::to_string(code) + ";" + std::to_string(col) + ";" + std::to_string(row) + final_byte;
}

// The report numbers the middle button 1 and the right one 2, the other way
// round from the mouse calls.
static int button_code(int button) { return button == mouse_right ? 2 : button == mouse_middle ? 1 : 0; }

std::string mouse_press_bytes(int row, int col, int button, int modifiers)
{
    return report(button_code(button) + modifiers, row, col, 'M');
}

std::string mouse_release_bytes(int row, int col, int button, int modifiers)
{
    return report(button_code(button) + modifiers, row, col, 'm');
}

std::string mouse_move_bytes(int row, int col, bool held, int button, int modifiers)
{
    return report((held ? button_code(button) : 3) + 32 + modifiers, row, col, 'M');
}

std::string mouse_wheel_bytes(int row, int col, bool up, int modifiers)
{
    return report((up ? 64 : 65) + modifiers, row, col, 'M');
}

} // namespace tesseline::testing
