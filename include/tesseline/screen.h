// screen.h -- the page as a host sees it: the 4000 bytes of the text screen,
// the hardware cursor, the adapter's mode and whether the display is on.
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include <tesseline/export.h>

namespace tesseline {

constexpr int screen_rows = 25;
constexpr int screen_cols = 80;
constexpr int page_bytes = screen_rows * screen_cols * 2;

// The 4000-byte page: cell (row, col), 0-based, at 160 x row + 2 x col, the
// character code then the attribute.  Read and write.
TESSELINE_API std::uint8_t* video_page();
// The hardware cursor, 0-based, as it was last set (it may lie off the screen).
TESSELINE_API void read_cursor(int& row, int& col);
// Set the hardware cursor, 0-based.
TESSELINE_API void write_cursor(int row, int col);
// 7 selects the monochrome adapter; anything else the colour adapter (mode 3).
TESSELINE_API void set_video_mode(int mode);
// The video mode the adapter reports.
TESSELINE_API int video_mode();
// false between display_off and display_on on the colour adapter.
TESSELINE_API bool display_is_on();

} // namespace tesseline
