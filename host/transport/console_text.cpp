// host/transport/console_text.cpp -- the presenter's bytes rewritten in the forms every
// Windows console reads alike (Wine's among them).  A plain function of the bytes,
// built on every system so that its tests run everywhere.
// SPDX-License-Identifier: MIT

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "host/transport/console.h"

namespace tesseline {

// The SGR parameters, split at ';' (an empty one is 0, as the terminal reads it).
static std::vector<std::string> parameters_of(const std::string& list)
{
    std::vector<std::string> out(1);
    for (const char c : list) {
        if (c == ';')
            out.emplace_back();
        else
            out.back() += c;
    }
    for (std::string& p : out)
        if (p.empty())
            p = "0";
    return out;
}

// One SGR's parameters as one sequence per attribute.
static void split_attributes(const std::string& list, std::string& out)
{
    const std::vector<std::string> p = parameters_of(list);
    for (std::size_t i = 0; i < p.size();) {
        std::size_t take = 1;
        if ((p[i] == "38" || p[i] == "48") && i + 1 < p.size())
            take = p[i + 1] == "5" ? 3 : p[i + 1] == "2" ? 5 : 1;
        take = std::min(take, p.size() - i);
        out += "\x1b[";
        for (std::size_t k = 0; k < take; ++k)
            out += (k ? ";" : "") + p[i + k];
        out += 'm';
        i += take;
    }
}

std::string console_sequences(const std::string& bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\x1b' || i + 1 >= bytes.size() || bytes[i + 1] != '[') {
            out += c;
            continue;
        }
        // A CSI: its parameter bytes, then its final byte.
        std::size_t end = i + 2;
        while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) >= 0x20 &&
               static_cast<unsigned char>(bytes[end]) < 0x40)
            ++end;
        const std::string list = bytes.substr(i + 2, end - i - 2);
        if (end < bytes.size() && bytes[end] == 'm' && list.find(';') != std::string::npos &&
            list.find_first_not_of("0123456789;") == std::string::npos) {
            split_attributes(list, out);
        } else {
            out.append(bytes, i, std::min(end + 1, bytes.size()) - i);
        }
        i = std::min(end, bytes.size() - 1);
    }
    return out;
}

} // namespace tesseline
