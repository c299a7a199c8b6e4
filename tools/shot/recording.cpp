// tools/shot/recording.cpp -- asciicast v2 recordings read back: the header's
// terminal size, then each output event fed to the terminal in memory, the
// page it shows afterwards stamped with the event's adapter time.
// SPDX-License-Identifier: MIT

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "tools/shot/shot.h"

namespace tesseline::shot {

// ---- JSON, as far as a recording needs it ---------------------------------------

static void skip_space(const std::string& s, std::size_t& i)
{
    // Line feeds are not skipped because getline has already removed them; the carriage return of
    // a CRLF file is.
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r'))
        ++i;
}

// Picks the shortest form that holds the code point, then puts six bits in each continuation byte.
// U+2588 takes the third branch and becomes E2 96 88.
static void append_utf8(std::string& out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

static bool hex4(const std::string& s, std::size_t at, std::uint32_t& value)
{
    // Refuses before reading when fewer than four characters are left. "2588" then builds up as 2,
    // 37, 600, 9608.
    if (at + 4 > s.size())
        return false;
    value = 0;
    for (std::size_t k = at; k < at + 4; ++k) {
        const char c = s[k];
        const int digit = c >= '0' && c <= '9' ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0)
            return false;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return true;
}

// A JSON string at s[i] (the opening quote), its value in out.
static bool json_string(const std::string& s, std::size_t& i, std::string& out)
{
    out.clear();
    if (i >= s.size() || s[i] != '"')
        return false;
    for (++i; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"') {
            // Leaves i just past the closing quote, where event() goes on to look for the comma.
            ++i;
            return true;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i == s.size())
            return false;
        switch (s[i]) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
            std::uint32_t cp;
            if (!hex4(s, i + 1, cp))
                return false;
            // i now rests on the last hex digit, and the loop's own ++i steps past it.
            i += 4;
            // A surrogate pair makes one character beyond the first plane.
            std::uint32_t low;
            // The low half takes the six characters i + 1 to i + 6. D83D followed by DE00 gives
            // 0x10000 + 0xF400 + 0x200 = 0x1F600. If no low half follows, i has not moved and the
            // next escape is read by itself.
            if (cp >= 0xD800 && cp < 0xDC00 && i + 6 < s.size() && s[i + 1] == '\\' && s[i + 2] == 'u' &&
                hex4(s, i + 3, low) && low >= 0xDC00 && low < 0xE000) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                i += 6;
            }
            append_utf8(out, cp);
            break;
        }
        default: return false;
        }
    }
    return false;
}

// The number that follows "key": in a one-line JSON object, or -1.
static long header_number(const std::string& header, const char* key)
{
    // With its quotes, the key does not match inside a longer one that merely ends in the same
    // word.
    const std::string quoted = std::string("\"") + key + "\"";
    std::size_t at = header.find(quoted);
    if (at == std::string::npos)
        return -1;
    at += quoted.size();
    skip_space(header, at);
    if (at >= header.size() || header[at] != ':')
        return -1;
    ++at;
    skip_space(header, at);
    char* end = nullptr;
    const long value = std::strtol(header.c_str() + at, &end, 10);
    // No digits at all also gives -1, which fails each of the checks in read_recording().
    return end == header.c_str() + at ? -1 : value;
}

// An event line [seconds, "type", "data"].
static bool event(const std::string& line, double& seconds, std::string& type, std::string& data)
{
    std::size_t i = 0;
    skip_space(line, i);
    if (i >= line.size() || line[i] != '[')
        return false;
    ++i;
    skip_space(line, i);
    char* end = nullptr;
    // strtod stops by itself at the comma, and its end pointer gives the index from which the scan
    // goes on.
    seconds = std::strtod(line.c_str() + i, &end);
    if (end == line.c_str() + i)
        return false;
    i = static_cast<std::size_t>(end - line.c_str());
    skip_space(line, i);
    // The bounds test runs before the read, and the increment steps over the comma in the same
    // expression.
    if (i >= line.size() || line[i++] != ',')
        return false;
    skip_space(line, i);
    if (!json_string(line, i, type))
        return false;
    skip_space(line, i);
    if (i >= line.size() || line[i++] != ',')
        return false;
    skip_space(line, i);
    return json_string(line, i, data);
}

// The cursor counts as part of the picture, so a move that changes no cell still makes a new one.
static bool same_picture(const page_picture& a, const page_picture& b)
{
    return a.cells == b.cells && a.cursor_row == b.cursor_row && a.cursor_col == b.cursor_col &&
           a.cursor_shown == b.cursor_shown;
}

bool read_recording(const std::string& path, bool top_left, std::vector<timed_picture>& pictures,
                    double& last_seconds, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    std::string line;
    std::getline(in, line);
    const long width = header_number(line, "width"), height = header_number(line, "height");
    // An empty file or a first line without these keys yields -1 and ends here too. The upper
    // limits keep the casts to int in range and the terminal to a million cells at most.
    if (header_number(line, "version") != 2 || width < 1 || height < 1 || width > 1000 || height > 1000) {
        error = path + " is not an asciicast v2 recording (its first line gives no version 2, width and height)";
        return false;
    }
    // One terminal lives through the whole file, since each event changes what earlier ones left
    // and may end in the middle of a sequence.
    terminal_state term;
    terminal_reset(term, static_cast<int>(width), static_cast<int>(height));
    pictures.clear();
    last_seconds = 0;
    int line_number = 1;
    double seconds = 0;
    std::string type, data;
    while (std::getline(in, line)) {
        // Blank lines are counted before they are skipped, so the number in an error message
        // matches the file.
        ++line_number;
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        if (!event(line, seconds, type, data)) {
            error = path + ":" + std::to_string(line_number) + ": not an event [seconds, \"type\", \"data\"]";
            return false;
        }
        // Done before the type test, so events that are not output also extend the recording.
        // main() uses this time as the default for --at and --to, and the maximum keeps it from
        // going back.
        last_seconds = std::max(last_seconds, seconds);
        if (type != "o")
            continue;
        terminal_feed(term, data);
        // The cells have changed already, but the picture is half drawn; the event that ends the
        // synchronized stretch supplies the page and its time.
        if (term.synchronized)
            continue;
        const page_picture page = terminal_page(term, top_left);
        // Compares with the last picture kept, so an unchanged page keeps its earlier time.
        if (pictures.empty() || !same_picture(pictures.back().picture, page))
            pictures.push_back({page, seconds});
    }
    // Success therefore promises at least one picture, which main() relies on when it indexes the
    // vector.
    if (pictures.empty()) {
        error = path + " holds no output";
        return false;
    }
    return true;
}

} // namespace tesseline::shot
