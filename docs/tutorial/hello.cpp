// docs/tutorial/hello.cpp -- tutorial step 1: start the host, draw on the
// screen, wait for a key.
// SPDX-License-Identifier: MIT

#include <tesseline/host.h>
#include <tesseline/tesseline.h>

int main(int argc, char** argv)
{
    if (auto end = tesseline::host_start(argc, argv)) // the terminal, or --keys
        return *end;
    tesseline::host_guard guard; // the terminal back at the end
    tesseline::color(15, 1);     // white on blue
    tesseline::cls();
    tesseline::box(9, 24, 15, 56);
    tesseline::locate(12, 30);
    tesseline::printf("Hello, %d x %d screen", 80, 25);
    tesseline::read_key(); // until a key is pressed
}
