// host/transport/files_posix.cpp -- the run's calls on files and short commands
// where the system is POSIX (Linux, and the browser's emulated one): open(2) and
// fstat(2) for the records, fork and exec for a question put to tmux.
// SPDX-License-Identifier: MIT

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/transport/transport.h"

namespace tesseline {

int file_open_read(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }

int file_open_uncut(const std::string& path, bool& created, bool& no_reader)
{
    created = false;
    no_reader = false;
    // O_NONBLOCK: a FIFO with no reader fails at once (ENXIO) rather than
    // hanging in open() with no word said.
    int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        created = fd >= 0;
    }
    struct stat status {};
    if (fd < 0 && errno == ENXIO && ::stat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode)) {
        no_reader = true;
        errno = ENXIO;
        return -1;
    }
    // The records are written whole, so the writes wait as they always have.
    if (fd >= 0 && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

bool file_identity(int fd, bool& regular, std::uint64_t& device, std::uint64_t& inode)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return false;
    regular = S_ISREG(status.st_mode);
    device = status.st_dev;
    inode = status.st_ino;
    return true;
}

bool file_cut(int fd, std::int64_t size) { return ::ftruncate(fd, static_cast<off_t>(size)) == 0; }

bool file_room_for(int fd, std::size_t bytes)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && bytes > limit.rlim_cur) {
        errno = EFBIG;
        return false;
    }
#if defined(__linux__)
    return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes)) == 0 || errno == EOPNOTSUPP ||
           errno == ENOSYS;
#else
    (void)fd;
    return true;
#endif
}

void file_remove(const std::string& path) { ::unlink(path.c_str()); }

std::string program_file_name(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash && slash[1] != '\0' ? slash + 1 : path;
}

std::string command_output(const char* const argv[], int limit_ms)
{
    int out[2];
    if (::pipe(out) != 0)
        return "";
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(out[0]);
        ::close(out[1]);
        return "";
    }
    if (child == 0) {
        const int none = ::open("/dev/null", O_RDWR);
        ::dup2(none, 0);
        ::dup2(out[1], 1);
        ::dup2(none, 2);
        ::execvp(argv[0], const_cast<char* const*>(argv));
        ::_exit(127);
    }
    ::close(out[1]);
    std::string text;
    for (int waited = 0; waited < limit_ms;) {
        pollfd p{out[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, 50);
        if (ready < 0)
            break;
        if (ready == 0) {
            waited += 50;
            continue;
        }
        char buffer[256];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.size() > 1024)
            break;
    }
    ::close(out[0]);
    int status = 0;
    if (::waitpid(child, &status, WNOHANG) == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    return text;
}

} // namespace tesseline
