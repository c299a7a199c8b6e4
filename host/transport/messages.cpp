// host/transport/messages.cpp -- the host's messages: the program's name they start
// with, text from outside (file names, arguments) made fit to show on one line of
// standard error, and the lines that wait while the terminal is ours.
// SPDX-License-Identifier: MIT

#include <cerrno>
#include <cstdio>

#include "host/transport/transport.h"

namespace tesseline {

std::string message_text(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // A well-formed character other than a C1 control stays as it is.
        // Anything else goes a byte at a time: the bytes of a broken or cut-off
        // character, an overlong form, a surrogate or a code point past
        // U+10FFFF each show as \xHH, so the line says what the bytes were.
        char32_t code = 0;
        const int length = b >= 0x80 ? utf8_decode(text.data() + i, text.size() - i, code) : 0;
        if (length > 0 && code > 0x9F) {
            out.append(text, i, static_cast<std::size_t>(length));
            i += static_cast<std::size_t>(length);
            continue;
        }
        switch (b) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case 0x1B: out += "\\e"; break;
        case '\\': out += "\\\\"; break;
        default:
            if (b < 0x20 || b >= 0x7F) {
                static const char hex[] = "0123456789abcdef";
                out += "\\x";
                out += hex[b >> 4];
                out += hex[b & 15];
            } else {
                out += static_cast<char>(b);
            }
        }
        ++i;
    }
    return out;
}

// ---- The program's name ----------------------------------------------------------

// The name every message starts with: the one the program was started
// under, until a host start names it.
static std::string default_program_name()
{
#ifdef __GLIBC__
    return program_invocation_short_name;
#else
    return "tesseline";
#endif
}

static std::string program_name = default_program_name();

const std::string& host_program_name() { return program_name; }

void name_program(const std::string& name) { program_name = name.empty() ? default_program_name() : name; }

// ---- Reports -------------------------------------------------------------------------

// Lines that came while the terminal was ours: on the alternate screen they
// would be lost.
static std::string reports_owed;

void host_report(const std::string& line)
{
    if (terminal_is_open()) {
        reports_owed += line + "\n";
        return;
    }
    std::fputs((line + "\n").c_str(), stderr);
}

void reports_give_back()
{
    std::fputs(reports_owed.c_str(), stderr);
    reports_owed.clear();
}

} // namespace tesseline
