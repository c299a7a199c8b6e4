// tests/tools/input_queue.cpp -- how many bytes wait, unread, in a terminal's
// input queue: what has been typed into it that the program there has not
// read yet.  For the tests, which wait on it instead of sleeping.
//
//   input_queue TTY
//       prints the count (FIONREAD on TTY, opened without becoming its
//       controlling terminal and without waiting).
// Exit 0, or 2 when TTY cannot be opened or asked.
// SPDX-License-Identifier: MIT

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s TTY\n", argv[0]);
        return 2;
    }
    const int fd = ::open(argv[1], O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        std::fprintf(stderr, "input_queue: %s: %s\n", argv[1], std::strerror(errno));
        return 2;
    }
    int waiting = 0;
    const int asked = ::ioctl(fd, FIONREAD, &waiting);
    const int error = errno;
    ::close(fd);
    if (asked < 0) {
        std::fprintf(stderr, "input_queue: %s: %s\n", argv[1], std::strerror(error));
        return 2;
    }
    std::printf("%d\n", waiting);
    return 0;
}
