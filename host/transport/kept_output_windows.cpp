// host/transport/kept_output_windows.cpp -- what the program writes to standard output
// and error while the console is the host's, kept in a temporary file and written out,
// in order, once the console is given back; the standard descriptors; the writes.
// SPDX-License-Identifier: MIT
//
// As on POSIX: only descriptors 1 and 2 that are the console are kept, both into
// one file (one offset, so the order stays); output sent to a file or a pipe goes
// there as before.  The file is deleted when its last handle closes.  Where it
// cannot be made, the output goes to NUL and one line at the end says it was lost.

#include <cerrno>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "host/transport/transport.h"

namespace tesseline {

// ---- State --------------------------------------------------------------------------

static int kept = -1;                    // the file both are kept in; -1: nothing kept
static int saved_fds[3] = {-1, -1, -1}; // where 1 and 2 went before (index by descriptor)
static bool lost = false;                // the output went to NUL

// ---- Writing --------------------------------------------------------------------------

bool write_all(int fd, const char* bytes, std::size_t n)
{
    while (n > 0) {
        const int done = ::_write(fd, bytes, static_cast<unsigned>(std::min<std::size_t>(n, 1u << 20)));
        if (done <= 0)
            return false;
        bytes += done;
        n -= static_cast<std::size_t>(done);
    }
    return true;
}

// Windows has no SIGPIPE or SIGXFSZ: a failed write is only a failed write.
bool write_all_unsignalled(int fd, const char* bytes, std::size_t n) { return write_all(fd, bytes, n); }

// ---- The standard descriptors ------------------------------------------------------------

void open_standard_descriptors()
{
    for (int fd = 0; fd <= 2; ++fd) {
        const intptr_t handle = ::_get_osfhandle(fd);
        if (handle != -1 && handle != -2)
            continue;
        const int none = ::_open("NUL", fd == 0 ? _O_RDONLY : _O_WRONLY);
        if (none >= 0 && none != fd) {
            ::_dup2(none, fd);
            ::_close(none);
        }
    }
}

static bool is_console(int fd)
{
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) == FILE_TYPE_CHAR && ::GetConsoleMode(handle, &mode);
}

static int keeping_file()
{
    wchar_t folder[MAX_PATH + 1], name[MAX_PATH + 1];
    if (::GetTempPathW(MAX_PATH + 1, folder) == 0 || ::GetTempFileNameW(folder, L"tsl", 0, name) == 0)
        return -1;
    HANDLE file = ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return -1;
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDWR | _O_BINARY);
    if (fd < 0)
        ::CloseHandle(file);
    return fd;
}

// ---- Keeping and giving back --------------------------------------------------------------

void output_keep()
{
    if (kept >= 0)
        return;
    const bool keep[3] = {false, is_console(1), is_console(2)};
    if (!keep[1] && !keep[2])
        return;
    std::fflush(stdout);
    std::fflush(stderr);
    kept = keeping_file();
    lost = kept < 0;
    if (lost)
        kept = ::_open("NUL", _O_RDWR | _O_BINARY);
    if (kept < 0)
        return;
    for (int fd = 1; fd <= 2; ++fd)
        if (keep[fd]) {
            saved_fds[fd] = ::_dup(fd);
            ::_dup2(kept, fd);
        }
}

static void give_back(bool flush)
{
    if (kept < 0)
        return;
    if (flush) {
        std::fflush(stdout);
        std::fflush(stderr);
    }
    int target = -1;
    for (int fd = 1; fd <= 2; ++fd)
        if (saved_fds[fd] >= 0) {
            ::_dup2(saved_fds[fd], fd);
            ::_close(saved_fds[fd]);
            saved_fds[fd] = -1;
            if (target < 0)
                target = fd;
        }
    if (!lost && target >= 0 && ::_lseek(kept, 0, SEEK_SET) == 0) {
        char chunk[65536];
        int n;
        while ((n = ::_read(kept, chunk, sizeof chunk)) > 0)
            if (!write_all(target, chunk, static_cast<std::size_t>(n)))
                break;
    }
    ::_close(kept);
    kept = -1;
    if (lost) {
        const std::string line = host_program_name() + ": the output written while the console was shown is lost\n";
        write_all(2, line.data(), line.size());
        lost = false;
    }
}

void output_give_back() { give_back(true); }
// For the console's control handler, whose thread may come while the
// program's holds stdio's lock: without stdio, as on POSIX, and what stdio
// holds is lost.
void output_give_back_from_signal() { give_back(false); }
// There is no suspending a Windows program: nothing to show meanwhile.
void output_show_from_signal() {}

void output_flush_kept()
{
    if (kept >= 0)
        std::fflush(stdout);
}

} // namespace tesseline
