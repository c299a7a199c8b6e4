// examples/hello.cpp -- the smallest program: a window, coloured text, a key, the end.
// Build against the installed library (CMake: tesseline::tesseline; or
// `c++ hello.cpp $(pkg-config --cflags --libs tesseline)`), run it, press a key.
// SPDX-License-Identifier: MIT

#include <tesseline/face.h>
#include <tesseline/host.h>

int main(int argc, char** argv)
{
    // The host shows the page in this terminal and reads its keyboard; it takes
    // its own options (--keys, --dump-pages, --record, --help ...) out of argv.
    if (auto end = tesseline::host_start(argc, argv))
        return *end;
    // The last picture is shown and the terminal given back when main ends.
    tesseline::host_guard guard;
    using namespace tesseline::face;

    text_window hello(8, 20, 16, 60, colour::yellow, colour::blue);
    hello.print("  Hello from TESSELINE!\n\n");
    hello.set_colour(colour::white, colour::blue);
    hello.print("  80 x 25 cells, 16 colours, and ☺\n\n");
    hello.set_colour(colour::light_cyan, colour::blue);
    hello.print("  Press any key to end.");
    next_key();
    // The window closes as main returns, and the screen is as it was before.
    return 0;
}
