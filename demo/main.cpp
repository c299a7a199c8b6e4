// demo/main.cpp -- tesseline-demo: the command line, the host, then the tour.

#include <tesseline/host.h>

#include "demo/demo.h"

int main()
{
    tesseline::host_options options;
    if (const int status = tesseline::host_start(options); status != 0)
        return status;
    tesseline::tour_main();
    tesseline::host_stop();
    return 0;
}
