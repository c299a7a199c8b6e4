// host/transport/kept_output.cpp -- what the program writes to standard output and standard
// error while the terminal is ours: kept in an unlinked temporary file instead of
// landing in the picture, and written out, in order, once the terminal is given back.
// SPDX-License-Identifier: MIT
//
// Only descriptors 1 and 2 that are the terminal itself are kept; output sent to
// a file, a pipe or another terminal goes there as before.  Both kept descriptors
// share one open file, and so one offset: what they get stays in the order it came.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#if __has_include(<stdio_ext.h>)
#include <stdio_ext.h>
#define TESSELINE_HAS_FBUFSIZE 1
#endif

#include "host/transport/transport.h"

namespace tesseline {

// ---- State ----------------------------------------------------------------------------

static int kept_fd = -1;                  // the temporary file
static int saved_fds[3] = {-1, -1, -1};   // where 1 and 2 went before (index by descriptor)
static pid_t keeper = -1;                 // the process that keeps them (not a forked child)
static volatile std::sig_atomic_t keeping = 0;
static off_t shown_to = 0;                // what of the file a suspend has shown already
static std::terminate_handler previous_terminate = nullptr;

// ---- Starting to keep ------------------------------------------------------------------

// A file no one else can open, gone from the file system as soon as it is made.
static int unlinked_file()
{
    const char* dir = std::getenv("TMPDIR");
    const std::string folder = dir && dir[0] ? dir : "/tmp";
#ifdef O_TMPFILE
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
#endif
    std::string path = folder + "/tesseline-output-XXXXXX";
    const int made = ::mkostemp(path.data(), O_CLOEXEC);
    if (made >= 0)
        ::unlink(path.c_str());
    return made;
}

// Is fd the controlling terminal?  The terminal names the session it controls.
static bool is_our_terminal(int fd)
{
    if (::isatty(fd) != 1)
        return false;
    const pid_t session = ::tcgetsid(fd);
    return session >= 0 && session == ::getsid(0);
}

// An uncaught exception: what stdio holds goes to the file before the message
// that the handler before ours writes.
[[noreturn]] static void flush_then_terminate()
{
    std::fflush(stdout);
    if (previous_terminate)
        previous_terminate();
    std::abort();
}

void output_keep()
{
    if (keeping)
        return;
    const bool keep[3] = {false, is_our_terminal(1), is_our_terminal(2)};
    if (!keep[1] && !keep[2])
        return;
    kept_fd = unlinked_file();
    if (kept_fd < 0)
        return;  // nowhere to keep it: it reaches the terminal as it would have
    // What stdio holds from before the terminal was ours belongs before it.
    std::fflush(stdout);
    std::fflush(stderr);
#ifdef TESSELINE_HAS_FBUFSIZE
    // Standard output not yet used would be fully buffered once it finds a
    // file behind it, and its lines would then come after later standard
    // error ones: it is given the line buffering it would have had on the
    // terminal.  (Once used, it has that already, or what the program chose.)
    if (keep[1] && __fbufsize(stdout) == 0)
        std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
#endif
    for (int fd = 1; fd <= 2; ++fd) {
        if (!keep[fd])
            continue;
        saved_fds[fd] = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
        if (saved_fds[fd] >= 0)
            ::dup2(kept_fd, fd);
    }
    keeper = ::getpid();
    shown_to = 0;
    previous_terminate = std::set_terminate(flush_then_terminate);
    keeping = 1;
}

// ---- Giving back ----------------------------------------------------------------------

// What the file holds past shown_to, written to target.  Async-signal-safe.
static void write_out_kept(int target)
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::pread(kept_fd, buffer, sizeof buffer, shown_to);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || !write_all(target, buffer, static_cast<std::size_t>(n)))
            break;
        shown_to += n;
    }
}

// Descriptors 1 and 2 back where they were, then the file's content to the
// first of them.  Only async-signal-safe calls.
void output_give_back_from_signal()
{
    if (!keeping || ::getpid() != keeper)
        return;
    keeping = 0;
    const int saved_errno = errno;
    int target = -1;
    for (int fd = 1; fd <= 2; ++fd) {
        if (saved_fds[fd] < 0)
            continue;
        ::dup2(saved_fds[fd], fd);
        ::close(saved_fds[fd]);
        saved_fds[fd] = -1;
        if (target < 0)
            target = fd;
    }
    write_out_kept(target);
    ::close(kept_fd);
    kept_fd = -1;
    errno = saved_errno;
}

void output_show_from_signal()
{
    if (!keeping || ::getpid() != keeper)
        return;
    const int saved_errno = errno;
    write_out_kept(saved_fds[1] >= 0 ? saved_fds[1] : saved_fds[2]);
    errno = saved_errno;
}

void output_give_back()
{
    if (!keeping || ::getpid() != keeper)
        return;
    // What stdio still holds was written while the terminal was ours.
    std::fflush(stdout);
    std::fflush(stderr);
    if (std::get_terminate() == flush_then_terminate)
        std::set_terminate(previous_terminate);
    output_give_back_from_signal();
}

void output_flush_kept()
{
    if (keeping && saved_fds[1] >= 0)
        std::fflush(stdout);
}

} // namespace tesseline
