// tests/win32/kept_output.cpp -- a program for the Wine tests: while the console is
// the host's it writes lines to standard output and error, in turns, and shows
// a page; a key ends it.  Built in a Windows build alone.
// SPDX-License-Identifier: MIT

#include <cstdio>

#include <tesseline/host.h>
#include <tesseline/tesseline.h>

int main(int argc, char** argv)
{
    tesseline::host_options options;
    if (auto end = tesseline::host_parse_options(argc, argv, options))
        return *end;
    if (const int status = tesseline::host_start(options))
        return status;
    tesseline::host_guard guard;
    std::printf("kept 1 of 3, standard output\n");
    std::fprintf(stderr, "kept 2 of 3, standard error\n");
    std::printf("kept 3 of 3, standard output\n");
    tesseline::locate(12, 30);
    tesseline::printf("the page, meanwhile");
    tesseline::read_key();
    return 0;
}
