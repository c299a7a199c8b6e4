// screen/screen.h -- the text adapter in memory: the six video services the
// library draws with, 0-based as the adapter takes them.
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include <tesseline/screen.h>
#include <tesseline/tesseline.h>

namespace tesseline {

// 02h: set the cursor.  No cell changes.
void video_set_cursor(std::uint8_t row, std::uint8_t col);
// 03h: read the cursor as it was last set.
void video_read_cursor(std::uint8_t& row, std::uint8_t& col);
// 06h: scroll the rectangle (corners included) up by lines, blank rows of
// spaces in attribute coming in at the bottom; lines 0, or more than the
// rectangle's height, blanks it.  Corners beyond the screen are cut back to
// it; an inverted rectangle changes nothing.  The cursor stays.
void video_scroll_up(std::uint8_t lines, std::uint8_t attribute, std::uint8_t top, std::uint8_t left,
                     std::uint8_t bottom, std::uint8_t right);
// 07h: the same, the rows moving down and the blank rows coming in at the top.
void video_scroll_down(std::uint8_t lines, std::uint8_t attribute, std::uint8_t top, std::uint8_t left,
                       std::uint8_t bottom, std::uint8_t right);
// 09h: ch in attribute into count cells from the cursor on, through the ends
// of rows, never past the end of the page.  The cursor stays.
void video_write_char(std::uint8_t ch, std::uint8_t attribute, std::uint16_t count);
// 0Fh: the video mode.
std::uint8_t video_state();

// The colour adapter's mode-control register: 21h (video off) when false, 29h
// (80-column colour text, video on, blinking enabled) when true.
void set_display_register(bool on);

// A record of the video services as they are called, for tests that must see
// each step of a drawing rather than only its end.  Off unless switched on;
// holds the first video_trace_capacity calls after the switch.
struct video_call {
    std::uint8_t function; // 02h, 03h, 06h, 07h, 09h, 0Fh
    std::uint8_t row, col; // the cursor (02h: as set; 09h: where the write goes)
    std::uint8_t ch, attribute;
    std::uint16_t count;                   // 09h: the count; 06h/07h: the line count
    std::uint8_t top, left, bottom, right; // 06h/07h: the rectangle as given
};
constexpr int video_trace_capacity = 8192;
void trace_video(bool on);
int video_trace_length();
const video_call& video_trace_entry(int index);
// Every video service call since the program started, traced or not (for
// benchmarks).
long video_call_count();

// Back to the state of a machine just switched on: the page all blanks in 07h,
// cursor 0,0, video mode 3, display on, mono_display 0.
void reset_screen();

} // namespace tesseline
