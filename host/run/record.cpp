// host/run/record.cpp -- what a run leaves in files: 4002-byte page records (page
// dumps and frame dumps) and asciicast v2 recordings of the terminal output.
// Everything is written with plain write(2) as it happens, so that a run ended
// by a signal leaves every record written up to then.
// SPDX-License-Identifier: MIT

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

#include "host/run/run.h"

namespace tesseline {

// ---- Files ---------------------------------------------------------------------

// Opens one output without cutting it, creating it where it is missing.  A
// FIFO is opened without waiting for its reader: with none there, the open
// fails at once (ENXIO) and the run is refused, rather than hanging in open()
// with no word said.
static bool open_uncut(output_file& file)
{
    bool no_reader = false;
    file.fd = file_open_uncut(file.path, file.created, no_reader);
    if (no_reader) {
        std::fprintf(stderr, "%s: nothing is reading the pipe %s: start its reader first\n",
                     host_program_name().c_str(), message_text(file.path).c_str());
        return false;
    }
    if (file.fd < 0 || !file_identity(file.fd, file.regular, file.device, file.inode)) {
        std::fprintf(stderr, "%s: cannot create %s: %s\n", host_program_name().c_str(), message_text(file.path).c_str(),
                     std::strerror(errno));
        if (file.fd >= 0)
            output_file_close(file);
        return false;
    }
    file.whole = 0;
    return true;
}

void output_files_discard(output_file* const files[], int n)
{
    for (int i = 0; i < n; ++i) {
        if (files[i]->fd >= 0 && files[i]->created)
            file_remove(files[i]->path);
        output_file_close(*files[i]);
    }
}

int output_files_open(output_file* const files[], int n)
{
    const auto give_up = [&](int status) {
        output_files_discard(files, n);
        return status;
    };
    for (int i = 0; i < n; ++i)
        if (!files[i]->path.empty() && !open_uncut(*files[i]))
            return give_up(1);
    // Two outputs in one regular file would cut each other's records apart.
    // Devices (/dev/null, a terminal) and pipes may be named more than once.
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (files[i]->fd >= 0 && files[j]->fd >= 0 && files[i]->regular && files[j]->regular &&
                files[i]->device == files[j]->device && files[i]->inode == files[j]->inode) {
                std::fprintf(stderr, "%s: %s and %s are the same file: each output needs a file of its own\n",
                             host_program_name().c_str(), message_text(files[i]->path).c_str(),
                             message_text(files[j]->path).c_str());
                return give_up(2);
            }
    return 0;
}

// Whether an old regular file has room for its first bytes before anything
// is cut: no file size limit below them (the write would stop part-way, as on
// a full disk), and their blocks taken now, the file's size kept, so that
// writing them over its old start needs no more of the disk.  A file system
// that cannot set blocks aside is taken at its word.
static bool room_for_start(const output_file& file) { return file_room_for(file.fd, file.start.size()); }

bool output_files_begin(output_file* const files[], int n)
{
    const auto give_up = [&] {
        output_files_discard(files, n);
        return false;
    };
    // First what cuts nothing: the first bytes of the files just made, and of
    // pipes and devices, which cannot be cut at all.
    for (int i = 0; i < n; ++i) {
        output_file& file = *files[i];
        if (file.fd >= 0 && (file.created || !file.regular) && !output_file_write(file, file.start))
            return give_up();
    }
    for (int i = 0; i < n; ++i) {
        output_file& file = *files[i];
        if (file.fd >= 0 && file.regular && !file.created && !file.start.empty() && !room_for_start(file)) {
            host_report(host_program_name() + ": cannot write " + message_text(file.path) + ": " +
                        std::strerror(errno));
            return give_up();
        }
    }
    // Then the old files: those with first bytes have them written over
    // their start and are cut after them; only then are the others emptied,
    // which cannot fail for want of room.
    for (const bool with_start : {true, false})
        for (int i = 0; i < n; ++i) {
            output_file& file = *files[i];
            if (file.fd < 0 || !file.regular || file.created || file.start.empty() == with_start)
                continue;
            if (!output_file_write(file, file.start))
                return give_up();
            if (!file_cut(file.fd, file.whole)) {
                host_report(host_program_name() + ": cannot create " + message_text(file.path) + ": " +
                            std::strerror(errno));
                return give_up();
            }
        }
    for (int i = 0; i < n; ++i)
        files[i]->created = false;
    return true;
}

bool output_file_write(output_file& file, const std::string& bytes)
{
    if (file.fd < 0)
        return true;
    if (write_all_unsignalled(file.fd, bytes.data(), bytes.size())) {
        file.whole += static_cast<std::int64_t>(bytes.size());
        return true;
    }
    const int error = errno;
    // Every write is one whole record or line: a regular file is cut back to
    // the end of the last one, so no fragment is left in it.
    if (file.regular) {
        const bool ignored = file_cut(file.fd, file.whole);
        (void)ignored;
    }
    host_report(host_program_name() + ": cannot write " + message_text(file.path) + ": " + std::strerror(error));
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
                         ", \"height\": " + std::to_string(rows) + ", \"env\": {\"TERM\": " + json_string(term) +
                         "}}\n";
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
