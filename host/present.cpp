// host/present.cpp -- the presenter: each picture of the page sent to the
// terminal as the bytes that change what it shows.  (Being written.)

#include "host/host.h"

namespace tesseline {

void presenter_forget(presenter_state& state) { state.known = false; }

void present_picture(presenter_state& state, const std::uint8_t* page, int cursor_row, int cursor_col,
                     bool monochrome, const present_style& style, std::string& out)
{
    (void)state, (void)page, (void)cursor_row, (void)cursor_col, (void)monochrome, (void)style, (void)out;
}

} // namespace tesseline
