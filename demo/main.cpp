// demo/main.cpp -- tesseline-demo: the host started from the command line, then the tour.
// SPDX-License-Identifier: MIT

#include <tesseline/host.h>
#include <tesseline/version.h>

#include "demo/demo.h"

int main(int argc, char** argv)
{
    // The tour keeps the old machine's pace in a terminal and takes no
    // arguments of its own.
    tesseline::host_options defaults;
    defaults.terminal_speed = tesseline::host_speed::pc;
    defaults.version = "tesseline-demo " TESSELINE_VERSION_STRING "\n";
    defaults.takes_arguments = false;
    if (const auto end = tesseline::host_start(argc, argv, defaults))
        return *end;
    {
        // The final picture and page record come when the tour returns.
        tesseline::host_guard guard;
        tesseline::tour_main();
    }
    return 0;
}
