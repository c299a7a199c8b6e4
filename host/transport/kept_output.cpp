// host/transport/kept_output.cpp -- what the program writes to standard output and standard
// error while the terminal is ours: kept in an unlinked temporary file instead of
// landing in the picture, and written out, in order, once the terminal is given back;
// and the standard descriptors kept from the host's own files.
// SPDX-License-Identifier: MIT
//
// Only descriptors 1 and 2 that are the terminal itself are kept; output sent to
// a file, a pipe or another terminal goes there as before.  Both kept descriptors
// share one open file, and so one offset: what they get stays in the order it came.
// The file is made in TMPDIR (else /tmp); where that fails, in memory (memfd).
// Where nothing can be made, or the file's file system fills, the output is
// lost, never let into the picture, and one line at the end says so.
//
// For the tests alone: TESSELINE_TEST_KEPT_FILE names a file to keep in, opened
// as it stands, in place of the temporary one (/dev/full: a file system that is
// full; a name that cannot be opened: nowhere to keep it).

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#if __has_include(<stdio_ext.h>)
#    include <stdio_ext.h>
#    define TESSELINE_HAS_FBUFSIZE 1
#endif

#include "host/transport/transport.h"
#include "host/transport/tty.h"

namespace tesseline {

// ---- State ----------------------------------------------------------------------------

static int kept_fd = -1;                // the temporary file
static int saved_fds[3] = {-1, -1, -1}; // where 1 and 2 went before (index by descriptor)
static pid_t keeper = -1;               // the process that keeps them (not a forked child)
static volatile std::sig_atomic_t keeping = 0;
static off_t shown_to = 0; // what of the file a suspend has shown already
static std::terminate_handler previous_terminate = nullptr;

// Why some of the kept output may be gone, said at the end in one line made
// at the start (a signal handler only writes it).
enum class loss { none, no_file, full };
static loss lost = loss::none;
static char full_line[512]; // "PROG: some of ... the file system of DIR is full"
static std::size_t full_length = 0;
static char no_file_line[512]; // "PROG: the program's output ... was lost: ..."
static std::size_t no_file_length = 0;

// ---- The standard descriptors ----------------------------------------------------------

int above_standard(int fd)
{
    if (fd < 0 || fd > 2)
        return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    const int saved_errno = errno;
    ::close(fd);
    errno = saved_errno;
    return moved;
}

void open_standard_descriptors()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF)
            continue;
        // The lowest free descriptor: fd itself, those below it being open.
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
}

// ---- Starting to keep ------------------------------------------------------------------

// A file no one else can open, gone from the file system as soon as it is
// made: in folder, else in memory.
static int unlinked_file(const std::string& folder)
{
#ifdef O_TMPFILE
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
#endif
    std::string path = folder + "/tesseline-output-XXXXXX";
    const int made = ::mkostemp(path.data(), O_CLOEXEC);
    if (made >= 0) {
        ::unlink(path.c_str());
        return made;
    }
    // TMPDIR names no folder, or one that cannot be written.
#ifdef MFD_CLOEXEC
    return ::memfd_create("tesseline-output", MFD_CLOEXEC);
#else
    return -1;
#endif
}

// The file to keep in: the tests' own, or an unlinked one; -1 when none.
static int keeping_file(std::string& where)
{
    if (const char* test_file = std::getenv("TESSELINE_TEST_KEPT_FILE")) {
        where = test_file;
        return ::open(test_file, O_RDWR | O_CLOEXEC);
    }
    const char* dir = std::getenv("TMPDIR");
    where = dir && dir[0] ? dir : "/tmp";
    return unlinked_file(where);
}

static std::size_t made_line(char (&line)[512], const std::string& text)
{
    const std::string whole = host_program_name() + ": " + message_text(text) + "\n";
    const std::size_t n = std::min(whole.size(), sizeof line);
    whole.copy(line, n);
    return n;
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
    std::string where;
    kept_fd = above_standard(keeping_file(where));
    lost = loss::none;
    full_length =
        made_line(full_line, "some of the program's output was lost: the file system of " + where + " is full");
    no_file_length = 0;
    if (kept_fd < 0) {
        // Nowhere to keep it: in the picture it would be garbled and lost
        // all the same, so it is dropped, and the end says so.
        const int saved_errno = errno;
        kept_fd = above_standard(::open("/dev/null", O_RDWR | O_CLOEXEC));
        if (kept_fd < 0)
            return;
        lost = loss::no_file;
        no_file_length = made_line(no_file_line, "the program's output while the terminal was ours was lost: "
                                                 "no file to keep it could be made in " +
                                                     where + ": " + std::strerror(saved_errno));
    }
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

// What the file holds past shown_to, written to target.  Only a plain file
// holds anything (the tests' /dev/full reads as zeros without end).
// Async-signal-safe.
static void write_out_kept(int target)
{
    struct stat kept {};
    if (::fstat(kept_fd, &kept) != 0 || !S_ISREG(kept.st_mode))
        return;
    char buffer[4096];
    while (shown_to < kept.st_size) {
        const ssize_t n =
            ::pread(kept_fd, buffer, static_cast<std::size_t>(std::min<off_t>(sizeof buffer, kept.st_size - shown_to)),
                    shown_to);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || !write_all(target, buffer, static_cast<std::size_t>(n)))
            break;
        shown_to += n;
    }
}

// Descriptors 1 and 2, those that were kept, back where they pointed before:
// the first of them put back, or -1.  Async-signal-safe.
static int put_descriptors_back()
{
    int first = -1;
    for (int fd = 1; fd <= 2; ++fd) {
        if (saved_fds[fd] < 0)
            continue;
        ::dup2(saved_fds[fd], fd);
        ::close(saved_fds[fd]);
        saved_fds[fd] = -1;
        if (first < 0)
            first = fd;
    }
    return first;
}

// Descriptors 1 and 2 back where they were, then the file's content to the
// first of them.  Only async-signal-safe calls.
void output_give_back_from_signal()
{
    if (!keeping || ::getpid() != keeper)
        return;
    keeping = 0;
    const int saved_errno = errno;
    write_out_kept(put_descriptors_back());
    // A file system that is full now refused the program's writes: one byte
    // more past the end is tried, and taken back.  (1 and 2 no longer point
    // here, so no write of the program's can come in between.)
    struct stat kept {};
    // The byte goes at the start of a block of its own: the last block's
    // slack could take it while the writes that needed a new one failed.
    if (lost == loss::none && ::fstat(kept_fd, &kept) == 0) {
        const off_t block = kept.st_blksize > 0 ? kept.st_blksize : 4096;
        const off_t probe = (kept.st_size + block - 1) / block * block;
        if (::pwrite(kept_fd, "", 1, probe) < 0 && (errno == ENOSPC || errno == EDQUOT))
            lost = loss::full;
        else if (S_ISREG(kept.st_mode))
            ::ftruncate(kept_fd, kept.st_size);
    }
    ::close(kept_fd);
    kept_fd = -1;
    if (lost == loss::full)
        write_all(2, full_line, full_length);
    else if (lost == loss::no_file)
        write_all(2, no_file_line, no_file_length);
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

// A forked child: what it writes goes where the program's output went before
// the host kept it (the terminal), not into a file that no one reads once the
// program has ended.
void output_forget()
{
    if (!keeping)
        return;
    keeping = 0;
    put_descriptors_back();
    ::close(kept_fd);
    kept_fd = -1;
    if (std::get_terminate() == flush_then_terminate)
        std::set_terminate(previous_terminate);
}

} // namespace tesseline
