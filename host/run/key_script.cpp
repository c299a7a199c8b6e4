// host/run/key_script.cpp -- a --keys string's escapes turned into the bytes of a
// key script: \n \r \t \e \\ \0, \xHH, and \m{...}, mouse input as the byte
// form a terminal reports it in.
// SPDX-License-Identifier: MIT

#include <string>
#include <string_view>

#include "host/run/run.h"

namespace tesseline {

// Decodes the text in one pass from left to right: plain bytes are copied, and each backslash
// sequence is replaced by the bytes it stands for. A mouse escape goes to a helper that parses the
// braces' body, appends terminal reports to the same output and moves the shared index to the
// closing brace, so the loop carries on just after it. The first bad escape ends the pass with a
// message, and the output then still holds what was decoded before it.
static int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// \m{[shift-][ctrl-][alt-]EVENT ROW,COL}, its body from text[open] on (past
// the brace), as the byte form of one or two mouse items appended to keys:
// the terminal's SGR report, ESC [ < Cb ; Cx ; Cy M or m, at the page's
// cell.  i is left on the closing brace.  False with why, for the message.
static bool mouse_escape(const std::string& text, std::size_t open, std::size_t& i, std::string& keys,
                         std::string& why)
{
    const std::size_t close = text.find('}', open);
    if (close == std::string::npos) {
        why = "no closing brace";
        // The caller quotes the escape up to i, so with no brace to stop at the message shows the
        // rest of the text.
        i = text.size() - 1;
        return false;
    }
    std::string_view body(text.data() + open, close - open);
    i = close;
    int modifiers = 0;
    // Passes repeat until one takes nothing, so the prefixes may come in any order. Each is taken
    // once: a second "shift-" stays in the event name and makes it unknown.
    for (bool more = true; more;) {
        more = false;
        // The bits are those input_of_code in mouse.cpp reads back out of the button code.
        static const struct {
            std::string_view name;
            int bit;
        } prefixes[] = {{"shift-", 4}, {"ctrl-", 16}, {"alt-", 8}};
        for (const auto& prefix : prefixes)
            if (body.substr(0, prefix.name.size()) == prefix.name && !(modifiers & prefix.bit)) {
                modifiers |= prefix.bit;
                body.remove_prefix(prefix.name.size());
                more = true;
            }
    }
    const std::size_t space = body.find(' ');
    if (space == std::string_view::npos) {
        why = "no cell (ROW,COL after the event)";
        return false;
    }
    std::string_view event = body.substr(0, space), cell = body.substr(space + 1);
    // The terminal's button codes: 0 left, 1 middle, 2 right.
    int button = 0;
    static const struct {
        std::string_view name;
        int code;
    } buttons[] = {{"-left", 0}, {"-middle", 1}, {"-right", 2}};
    // The strict size test keeps a bare "-left" whole, so it fails as an unknown event and not as
    // an empty one.
    for (const auto& b : buttons)
        if (event.size() > b.name.size() && event.substr(event.size() - b.name.size()) == b.name) {
            button = b.code;
            event.remove_suffix(b.name.size());
            break;
        }
    // Lengths are compared because button cannot tell: 0 is both "-left" and the default. This is
    // what refuses "move-left".
    const bool named_button = event.size() != body.substr(0, space).size();
    int code = -1;
    bool click = false, release = false;
    if (event == "press") {
        code = button;
    } else if (event == "release") {
        code = button;
        release = true;
    } else if (event == "click") {
        code = button;
        click = true;
    } else if (event == "drag") {
        code = 32 + button;
    } else if (!named_button && event == "move") {
        // 32 marks a move and 3 stands for no button, so mouse_apply takes it that none is held.
        code = 35;
    } else if (!named_button && event == "wheel-up") {
        code = 64;
    } else if (!named_button && event == "wheel-down") {
        code = 65;
    }
    if (code < 0) {
        why = "unknown event '" + message_text(std::string(body.substr(0, space))) +
              "' (press, release, click, drag, each -left, -right or -middle; move, wheel-up, wheel-down)";
        return false;
    }
    int row = 0, col = 0;
    std::size_t at = 0;
    // Three digits at most keep value from overflowing; a fourth is left unread and fails the
    // comma or end test that follows.
    const auto number = [&](int& value, int most) {
        const std::size_t from = at;
        while (at < cell.size() && at - from < 3 && cell[at] >= '0' && cell[at] <= '9')
            value = value * 10 + (cell[at++] - '0');
        return at > from && value >= 1 && value <= most;
    };
    if (!number(row, screen_rows) || at >= cell.size() || cell[at++] != ',' || !number(col, screen_cols) ||
        at != cell.size()) {
        why = "the cell is ROW,COL, rows 1-25 and columns 1-80";
        return false;
    }
    // The report puts the column before the row: "shift-press 3,10" gives ESC [ < 4 ; 10 ; 3 M.
    // The OR is enough since no event code uses bits 4, 8 or 16.
    const std::string item =
        "\x1b[<" + std::to_string(code | modifiers) + ";" + std::to_string(col) + ";" + std::to_string(row);
    if (click)
        keys += item + "M" + item + "m";
    else
        keys += item + (release ? "m" : "M");
    return true;
}

bool unescape_keys(const std::string& text, std::string& keys, std::string& error)
{
    keys.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            keys += text[i];
            continue;
        }
        // Kept while i moves on, so messages can give the backslash's place, counted from 1.
        const std::size_t at = i;
        if (++i == text.size()) {
            error = "--keys: a backslash at the end of the keys";
            return false;
        }
        switch (text[i]) {
        case 'n': keys += '\n'; break;
        case 'r': keys += '\r'; break;
        case 't': keys += '\t'; break;
        case 'e': keys += '\x1b'; break;
        case '\\': keys += '\\'; break;
        case '0': keys += '\0'; break;
        case 'x': {
            // A digit past the end counts as bad, like a wrong one. Only two are taken: \x414 is
            // the byte 0x41, then a plain 4.
            const int high = i + 1 < text.size() ? hex_digit(text[i + 1]) : -1;
            const int low = i + 2 < text.size() ? hex_digit(text[i + 2]) : -1;
            if (high < 0 || low < 0) {
                error = "--keys: \\x needs exactly two hex digits (at byte " + std::to_string(at + 1) + ")";
                return false;
            }
            keys += static_cast<char>(high * 16 + low);
            i += 2;
            break;
        }
        case 'm': {
            std::string why;
            if (i + 1 >= text.size() || text[i + 1] != '{') {
                error = "--keys: bad mouse escape at byte " + std::to_string(at + 1) +
                        ": \\m is followed by {EVENT ROW,COL}";
                return false;
            }
            if (!mouse_escape(text, i + 2, i, keys, why)) {
                error = "--keys: bad mouse escape \\" + message_text(text.substr(at + 1, i - at)) + " (at byte " +
                        std::to_string(at + 1) + "): " + why;
                return false;
            }
            break;
        }
        default:
            error = "--keys: unknown escape \\" + message_text(std::string(1, text[i])) + " (at byte " +
                    std::to_string(at + 1) + ")";
            return false;
        }
    }
    return true;
}

} // namespace tesseline
