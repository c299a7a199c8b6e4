// docs/tutorial/windows.cpp -- tutorial step 2: a window of one's own, printed
// in, then closed with what lay under it put back.
// SPDX-License-Identifier: MIT

#include <tesseline/host.h>
#include <tesseline/tesseline.h>

int main(int argc, char** argv)
{
    if (auto end = tesseline::host_start(argc, argv))
        return *end;
    tesseline::host_guard guard;
    tesseline::color(7, 0);
    tesseline::cls();
    tesseline::locate(24, 2);
    tesseline::printf("This line lies under the window.");

    tesseline::color(14, 4); // the window's frame and text: yellow on red
    const std::int16_t note = tesseline::open_window(5, 15, 14, 65);
    tesseline::print_window(note, "A window is a small screen of its own:\n");
    tesseline::print_window(note, "its text wraps and scrolls inside the frame,\n");
    tesseline::print_window(note, "and closing it puts back what lay under it.\n\n");
    tesseline::color_window(note, 15, 4);
    tesseline::print_window(note, "Press a key to close it.");
    tesseline::read_key();

    tesseline::close_window(note);
    tesseline::read_key();
}
