// demo/tour.cpp -- the tour's entry: the monitor question that fixes the colour
// rule, the title screen, then the cascade and the pages.
// SPDX-License-Identifier: MIT

#include <tesseline/tesseline.h>

#include "demo/demo.h"
#include "sys/sys.h"

namespace tesseline {

std::int16_t color_monitor = 0;

std::int16_t tour_color(std::int16_t fg) { return color_monitor == 1 ? fg : std::int16_t{7}; }

void key_wait() { static_cast<void>(read_key()); }

void short_pause()
{
    // volatile: the count is the pause, so the compiler must not fold it away.
    volatile std::int16_t count = 0;
    while (count <= 350)
        count = static_cast<std::int16_t>(count + 1);
}

// The question is asked with the whole-screen operations in a plain window;
// only "Y" or "y" turns the colours on.  The answer is echoed between the
// brackets and goes away with the window.
static void monitor_question()
{
    color(7, 0);
    const std::int16_t question = open_window(9, 15, 13, 61);
    locate(11, 20);
    tesseline::printf("Do you have a color monitor (Y/N) [ ]");
    locate(11, 55);
    // A key with two codes answers with its first, 0; its second code is
    // left for the title's key wait.
    const std::int16_t answer = read_key();
    console_out(answer);
    if (answer == 'Y' || answer == 'y')
        color_monitor = 1;
    close_window(question);
}

static void title_screen()
{
    color(tour_color(1), 0);
    const std::int16_t title = open_window(3, 5, 23, 75);
    color_window(title, tour_color(14), 0);
    cls_window(title);
    for (const int row : title_order)
        print_window(title, title_rows[row]);
    key_wait();
    close_window(title);
}

void tour_main()
{
    monitor_question();
    title_screen();
    opening_cascade();
    choreography();
}

} // namespace tesseline
