// host/record.cpp -- what a run leaves in files: 4002-byte page records (page
// dumps and frame dumps) and asciicast v2 recordings of the terminal output.
// Everything is written with plain write(2) as it happens, so that a run ended
// by a signal leaves every record written up to then.

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "host/host.h"

namespace tesseline {

// ---- Files ---------------------------------------------------------------------

bool output_file_open(output_file& file, const std::string& path)
{
    file.path = path;
    file.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file.fd < 0) {
        std::fprintf(stderr, "%s: cannot create %s: %s\n", host_program_name().c_str(), path.c_str(),
                     std::strerror(errno));
        return false;
    }
    return true;
}

bool output_file_write(output_file& file, const std::string& bytes)
{
    if (file.fd < 0)
        return true;
    if (write_all_unsignalled(file.fd, bytes.data(), bytes.size()))
        return true;
    host_report(host_program_name() + ": cannot write " + file.path + ": " + std::strerror(errno));
    return false;
}

void output_file_close(output_file& file)
{
    if (file.fd >= 0)
        ::close(file.fd);
    file.fd = -1;
}

// ---- Page records ----------------------------------------------------------------

std::string page_record()
{
    std::string record(reinterpret_cast<const char*>(video_page()), page_bytes);
    int row, col;
    read_cursor(row, col);
    record += static_cast<char>(row);
    record += static_cast<char>(col);
    return record;
}

// ---- Asciicast v2 ----------------------------------------------------------------
// A header line, then one event line [seconds, "o", data] per write.

// data as a JSON string.  The presenter's output is UTF-8 already; control
// bytes (the escape sequences' ESC above all) become \u escapes.
std::string json_string(const std::string& data)
{
    std::string out = "\"";
    for (const char c : data) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (byte < 0x20 || byte == 0x7F) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", byte);
                out += escape;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

std::string cast_header(int columns, int rows, const std::string& term)
{
    std::string header = "{\"version\": 2, \"width\": " + std::to_string(columns) +
                         ", \"height\": " + std::to_string(rows) + ", \"env\": {\"TERM\": " +
                         json_string(term) + "}}\n";
    return header;
}

std::string cast_event(std::int64_t ns, const std::string& data)
{
    // Six decimals: microseconds, as asciicast players read them.
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%lld.%06lld", static_cast<long long>(ns / ns_per_second),
                  static_cast<long long>(ns % ns_per_second / 1000));
    return std::string("[") + stamp + ", \"o\", " + json_string(data) + "]\n";
}

} // namespace tesseline
