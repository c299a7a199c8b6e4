// demo/main.cpp -- tesseline-demo: the command line, the host, then the tour.

#include <cstdio>

#include <tesseline/host.h>

#include "demo/demo.h"
#include "demo/options.h"

int main(int argc, char** argv)
{
    tesseline::host_options options;
    if (const int status = tesseline::parse_command_line(argc, argv, options); status >= 0)
        return status;
    if (const int status = tesseline::host_start(options); status != 0) {
        // The options were checked already: a 2 here is the terminal missing.
        if (status == 2 && !options.has_key_script)
            std::fputs("tesseline-demo: a run without a terminal takes its keys from --keys or --keys-file\n", stderr);
        return status;
    }
    {
        // The final picture and page record come when the tour returns.
        tesseline::host_guard guard;
        tesseline::tour_main();
    }
    return 0;
}
