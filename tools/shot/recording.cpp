// tools/shot/recording.cpp -- asciicast v2 recordings read back: the header's
// terminal size, then each output event fed to the terminal in memory, the
// page it shows afterwards stamped with the event's adapter time.
// SPDX-License-Identifier: MIT

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <istream>

#include "tools/shot/shot.h"

namespace tesseline::shot {

// ---- JSON, as far as a recording needs it ---------------------------------------

static void skip_space(const std::string& s, std::size_t& i)
{
    // Newlines are left out because the callers work on single lines. The index may end up at the
    // size of the text, so each caller checks the bounds before it reads s[i].
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r'))
        ++i;
}

static void append_utf8(std::string& out, std::uint32_t cp)
{
    // The code point's size picks one to four bytes: the lead byte takes the top bits, each later
    // one six more under 0x80. For 0xE9, cp >> 6 is 3 and the low six bits are 0x29, which gives
    // C3 A9.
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
    // All four digits have to be inside the text before any is read. On a false return value may
    // hold a part of the number, so callers use it only after true.
    if (at + 4 > s.size())
        return false;
    value = 0;
    for (std::size_t k = at; k < at + 4; ++k) {
        const char c = s[k];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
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
    // read_recording passes the same strings for every event, so what the event before left in
    // them has to go first.
    out.clear();
    if (i >= s.size() || s[i] != '"')
        return false;
    // The loop's own ++i steps over the last character handled, so each escape leaves i on its
    // last character. On success i ends just past the closing quote, where event() goes on looking
    // for the comma.
    for (++i; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"') {
            ++i;
            return true;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash as the last character of the line has nothing to escape, and reading s[i]
        // past this point needs the check.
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
            // i stood on the u and now stands on the fourth hex digit, so a second escape would
            // begin at i + 1.
            i += 4;
            // A surrogate pair makes one character beyond the first plane.
            std::uint32_t low;
            // The last digit of a second escape lies at i + 6, hence the bound. Only a high half
            // followed by a low half is joined; otherwise i stays put and the next escape is read
            // on its own.
            if (cp >= 0xD800 && cp < 0xDC00 && i + 6 < s.size() && s[i + 1] == '\\' && s[i + 2] == 'u' &&
                hex4(s, i + 3, low) && low >= 0xDC00 && low < 0xE000) {
                // Each half carries ten bits. For D83D DE00 that is 0x10000 + (0x3D << 10) + 0x200
                // = 0x1F600.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                i += 6;
            }
            append_utf8(out, cp);
            break;
        }
        default: return false;
        }
    }
    // The line ended before the closing quote. A JSON string cannot run over a line here, since
    // the input is split at newlines before it is parsed.
    return false;
}

// The number that follows "key": in a one-line JSON object; false when the
// key is not there or no number follows it.
static bool header_number(std::string_view header, const char* key, long& value)
{
    // The quotes are part of the search, so that "width" does not match inside a longer key.
    const std::string quoted = std::string("\"") + key + "\"";
    std::size_t at = header.find(quoted);
    if (at == std::string::npos)
        return false;
    at += quoted.size();
    while (at < header.size() && (header[at] == ' ' || header[at] == '\t'))
        ++at;
    if (at >= header.size() || header[at] != ':')
        return false;
    // strtol needs the text to end: the number is copied out first.
    const std::string rest(header.substr(at + 1, 32));
    char* end = nullptr;
    errno = 0;
    value = std::strtol(rest.c_str(), &end, 10);
    // An end that has not moved means no digits were found, as for a quoted "80"; errno catches a
    // number too large for a long.
    return end != rest.c_str() && errno == 0;
}

// A recording's header: one JSON object on the first line, naming its
// version.  A byte order mark before it, as some editors save a file, is
// passed over.
static bool is_header(std::string_view line)
{
    // The mark would otherwise be the first thing that is not a space and hide the brace.
    // header_number searches for its key anywhere in the line, so it needs no such step.
    if (line.substr(0, 3) == "\xEF\xBB\xBF")
        line.remove_prefix(3);
    const std::size_t first = line.find_first_not_of(" \t");
    // The carriage return of a CRLF file is still on the line, since getline takes off only the
    // newline, and the closing brace has to be found before it.
    const std::size_t last = line.find_last_not_of(" \t\r");
    long version = 0;
    // The test against npos comes first because a blank line has no first or last character to
    // index.
    return first != std::string_view::npos && line[first] == '{' && line[last] == '}' &&
           header_number(line, "version", version);
}

bool is_recording(std::string_view first_line, std::uintmax_t size)
{
    if (is_header(first_line))
        return true;
    // 8004 bytes are two records of 4002 and stay page records even when the first cell holds a
    // brace; 8005 bytes fit no records, so the brace decides for a recording.
    const bool records_size = size == page_size || (size > 0 && size % record_size == 0);
    return !first_line.empty() && first_line[0] == '{' && !records_size;
}

bool is_recording(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line))
        return false;
    // A file without any newline is read to its end by getline, which sets the end-of-file state;
    // it is reset before the seek that measures the size.
    in.clear();
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // tellg gives -1 on failure, which would turn into a huge size once cast to unsigned.
    return size >= 0 && is_recording(line, static_cast<std::uintmax_t>(size));
}

// What is wrong with a recording's header line, or "" when it is sound: a
// JSON object with version 2, a width and a height the terminal can have.
static std::string header_fault(const std::string& line)
{
    long version = 0, width = 0, height = 0;
    // is_header has already found a version number, but keeps it to itself, so it is read again
    // here for its value.
    if (!is_header(line) || !header_number(line, "version", version))
        return "is not an asciicast v2 recording (its first line gives no version 2, width and height)";
    if (version != 2)
        return "is an asciicast version " + std::to_string(version) + " recording; only version 2 is read";
    if (!header_number(line, "width", width) || !header_number(line, "height", height))
        return "is not an asciicast v2 recording (its first line gives no version 2, width and height)";
    const std::string most = std::to_string(most_recording_cells);
    // The bounds are checked while the sizes are still long, which makes the later casts to int in
    // read_recording lossless.
    if (width < 1 || width > most_recording_cells)
        return ": the recording is " + std::to_string(width) + " columns wide; " +
               (width < 1 ? "at least 1" : "at most " + most);
    if (height < 1 || height > most_recording_cells)
        return ": the recording is " + std::to_string(height) + " rows high; " +
               (height < 1 ? "at least 1" : "at most " + most);
    return "";
}

// An event line [seconds, "type", "data"]; stamp is the time stamp as written.
static bool event(const std::string& line, double& seconds, std::string& stamp, std::string& type, std::string& data)
{
    std::size_t i = 0;
    skip_space(line, i);
    if (i >= line.size() || line[i] != '[')
        return false;
    ++i;
    skip_space(line, i);
    char* end = nullptr;
    // strtod also takes words such as inf and nan, and gives infinity for a number too large;
    // event() lets them pass and read_recording turns them down with the stamp as written.
    seconds = std::strtod(line.c_str() + i, &end);
    if (end == line.c_str() + i)
        return false;
    stamp.assign(line, i, static_cast<std::size_t>(end - line.c_str()) - i);
    i = static_cast<std::size_t>(end - line.c_str());
    skip_space(line, i);
    // The bounds test comes before line[i++], so i moves past the comma only when there was a
    // character to look at.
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

static bool same_picture(const page_picture& a, const page_picture& b)
{
    // The cursor counts as part of the picture: an event that only moves or hides it gives a new
    // one.
    return a.cells == b.cells && a.cursor_row == b.cursor_row && a.cursor_col == b.cursor_col &&
           a.cursor_shown == b.cursor_shown;
}

bool read_recording(std::istream& in, const std::string& name, bool top_left, const picture_sink& each,
                    double& last_seconds, std::string& error)
{
    std::string line;
    // The result needs no check: an empty or unreadable stream leaves line empty, and header_fault
    // reports that as a missing header.
    std::getline(in, line);
    if (const std::string fault = header_fault(line); !fault.empty()) {
        // A fault that begins with a colon joins the name directly, as in "name: the recording is
        // 0 columns wide"; the others are the rest of a sentence and need a space.
        error = name + (fault[0] == ':' ? "" : " ") + fault;
        return false;
    }
    long width = 0, height = 0;
    // Both calls succeed here, since header_fault has just read the same keys and found them from
    // 1 to 1000.
    header_number(line, "width", width);
    header_number(line, "height", height);
    terminal_state term;
    terminal_reset(term, static_cast<int>(width), static_cast<int>(height));
    last_seconds = 0;
    // The page after the last event: a picture is one that differs from it.
    page_picture previous;
    bool any = false;
    int line_number = 1;
    double seconds = 0;
    std::string stamp, type, data;
    while (std::getline(in, line)) {
        ++line_number;
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        const std::string where = name + ":" + std::to_string(line_number) + ": ";
        if (!event(line, seconds, stamp, type, data)) {
            error = where + "not an event [seconds, \"type\", \"data\"]";
            return false;
        }
        if (!std::isfinite(seconds) || seconds < 0) {
            error = where + "the time stamp " + stamp + " is not a number of seconds from 0 on";
            return false;
        }
        // The maximum is taken because stamps need not rise, and before the type test because
        // events other than output also stretch the recording's time.
        last_seconds = std::max(last_seconds, seconds);
        if (type != "o")
            continue;
        terminal_feed(term, data);
        // The page is half drawn, so it is not even compared. The event that ends the synchronized
        // picture is the one whose time stamps it.
        if (term.synchronized)
            continue;
        const page_picture page = terminal_page(term, top_left);
        // The first page goes out whatever it shows, as there is nothing yet to compare it with;
        // any also tells the end of the function whether a picture came at all.
        if (any && same_picture(previous, page))
            continue;
        previous = page;
        any = true;
        each(page, seconds);
    }
    if (!any) {
        error = name + " holds no output";
        return false;
    }
    return true;
}

bool read_recording(const std::string& path, bool top_left, const picture_sink& each, double& last_seconds,
                    std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    return read_recording(in, path, top_left, each, last_seconds, error);
}

bool read_recording(std::istream& in, const std::string& name, bool top_left, std::vector<timed_picture>& pictures,
                    double& last_seconds, std::string& error, const recording_stretch& stretch)
{
    pictures.clear();
    // Only what the output needs is kept: a recording of hundreds of
    // thousands of events would otherwise hold gigabytes of pictures.
    const auto keep = [&](const page_picture& page, double seconds) {
        // With from = to = 5 and stamps 1, 4, 6, the picture at 1 is kept, the one at 4 takes its
        // place and the one at 6 is dropped. The first picture is kept even when it is later than
        // `to`, so the list is not empty after a successful read.
        if (pictures.empty())
            pictures.push_back({page, seconds});
        else if (seconds <= stretch.from && pictures.size() == 1 && pictures[0].seconds <= stretch.from)
            pictures[0] = {page, seconds};
        else if (seconds <= stretch.to)
            pictures.push_back({page, seconds});
    };
    return read_recording(in, name, top_left, keep, last_seconds, error);
}

bool read_recording(const std::string& path, bool top_left, std::vector<timed_picture>& pictures, double& last_seconds,
                    std::string& error, const recording_stretch& stretch)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    return read_recording(in, path, top_left, pictures, last_seconds, error, stretch);
}

} // namespace tesseline::shot
