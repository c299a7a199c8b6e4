// tests/tools/input_queue.cpp -- how many bytes wait, unread, in a terminal's
// input queue: what has been typed into it that the program there has not
// read yet.  For the tests, which wait on it instead of sleeping.
//
//   input_queue TTY
//       prints the count (FIONREAD on TTY, opened without becoming its
//       controlling terminal and without waiting).  A look (poll) comes
//       first: where the queue is empty, that lets the bytes still on their
//       way from the other end of a pseudo-terminal arrive, so that none is
//       missed.
// Exit 0, or 2 when TTY cannot be opened or asked.
// SPDX-License-Identifier: MIT

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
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
    pollfd look = {fd, POLLIN, 0};
    ::poll(&look, 1, 0);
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
