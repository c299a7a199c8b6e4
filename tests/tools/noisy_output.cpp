// tests/tools/noisy_output.cpp -- a program that shows a page, waits for a key,
// writes to standard output and standard error while the page is shown, adds
// a line to the page and waits for a second key; with the argument "throw" it
// then ends through an exception that nothing catches.  For the tests.
// SPDX-License-Identifier: MIT

#include <cstdio>
#include <cstring>
#include <iostream>
#include <stdexcept>

#include <tesseline/host.h>
#include <tesseline/tesseline.h>

#include "sys/sys.h"

int main(int argc, char** argv)
{
    if (auto end = tesseline::host_start(argc, argv))
        return *end;
    tesseline::host_guard guard;
    const bool throws = argc > 1 && std::strcmp(argv[1], "throw") == 0;

    tesseline::color(15, 1);
    tesseline::cls();
    tesseline::locate(12, 30);
    tesseline::printf("waiting for a key");
    tesseline::read_key();
    // The page is on the terminal now and will not be cleared: whatever
    // landed on it would stay there.
    std::printf("noisy: to stdout with printf\n");
    std::cout << "noisy: to stdout with cout" << std::endl;
    std::cerr << "noisy: to stderr with cerr\n";
    // A line more on the page, sent after the output: once the terminal shows
    // it, it has shown whatever of the output reached it.
    tesseline::locate(14, 30);
    tesseline::printf("written: one more key");
    tesseline::read_key();
    std::printf("noisy: the last line\n");
    if (throws)
        throw std::runtime_error("noisy: thrown and not caught");
    return 0;
}
