// host/transport/files_windows.cpp -- the run's calls on files where the system is
// Windows: the C library's descriptors opened in binary mode (a record's line feeds
// stay line feeds), a file told from another by its volume and file index.
// SPDX-License-Identifier: MIT

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include "host/transport/transport.h"

namespace tesseline {

int file_open_read(const std::string& path) { return ::_open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT); }

// Windows has no FIFO that an open waits on (a named pipe with no server
// fails to open at once): no_reader stays false.
int file_open_uncut(const std::string& path, bool& created, bool& no_reader)
{
    created = false;
    no_reader = false;
    int fd = ::_open(path.c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0 && errno == ENOENT) {
        fd = ::_open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
        created = fd >= 0;
    }
    return fd;
}

bool file_identity(int fd, bool& regular, std::uint64_t& device, std::uint64_t& inode)
{
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return false;
    }
    regular = ::GetFileType(handle) == FILE_TYPE_DISK;
    device = 0;
    inode = 0;
    BY_HANDLE_FILE_INFORMATION info{};
    if (regular && ::GetFileInformationByHandle(handle, &info)) {
        device = info.dwVolumeSerialNumber;
        inode = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    }
    return true;
}

bool file_cut(int fd, std::int64_t size)
{
    const errno_t error = ::_chsize_s(fd, size);
    if (error != 0)
        errno = error;
    return error == 0;
}

// No file size limit to ask about, and nothing set aside: a full disk is
// found by the write itself.
bool file_room_for(int, std::size_t) { return true; }

void file_remove(const std::string& path) { ::_unlink(path.c_str()); }

// Z:\work\tesseline-demo.exe is tesseline-demo, as the same program's
// messages give it on Linux.
std::string program_file_name(const char* path)
{
    std::string name = path;
    const std::size_t folder = name.find_last_of("/\\:");
    if (folder != std::string::npos && folder + 1 < name.size())
        name.erase(0, folder + 1);
    if (name.size() > 4 && ::_stricmp(name.c_str() + name.size() - 4, ".exe") == 0)
        name.erase(name.size() - 4);
    return name;
}

// The one command asked (tmux, which terminal it runs in) has no Windows
// counterpart: a console program is told nothing of what shows its console.
std::string command_output(const char* const*, int) { return ""; }

} // namespace tesseline
