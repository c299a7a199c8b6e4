// screen/display.cpp -- the display segment, display blanking around rectangle
// copies, and the rectangle save and restore itself.
// SPDX-License-Identifier: MIT

#include <cstring>

#include "screen/screen.h"
#include "sys/sys.h"

namespace tesseline {

std::int16_t mono_display = 0;

std::uint16_t video_segment()
{
    if (video_state() == 7) {
        mono_display = 1;
        return mono_segment;
    }
    mono_display = 0;
    return colour_segment;
}

std::uint16_t data_segment() { return program_segment; }

void display_off()
{
    if (mono_display == 1)
        return;
    // Not yet known to be monochrome: the colour ports are asked all the same.
    // On the monochrome adapter they do not exist: the status port reads as
    // all ones (retrace at once) and the write is lost.
    if (video_mode() == 7)
        return;
    host_retrace_wait();
    set_display_register(false);
}

void display_on()
{
    if (mono_display == 1 || video_mode() == 7)
        return;
    set_display_register(true);
}

// Each row of a rectangle, from the top down: the display segment asked for
// (every row asks the video BIOS for the mode afresh, and sets mono_display
// from it), then the row's count bytes copied by copy, one of the far copies.
template <void (*copy)(std::uint16_t, std::uintptr_t, std::uint16_t, std::uintptr_t, std::uint16_t)>
static void copy_rows(long rows, std::int16_t offset, std::uint8_t* at, std::uint16_t count,
                      std::int16_t direction)
{
    for (long row = 0; row < rows; ++row, at += count, offset = static_cast<std::int16_t>(offset + 160)) {
        const std::uint16_t segment = video_segment();
        const auto screen_offset = static_cast<std::uintptr_t>(static_cast<std::uint16_t>(offset));
        const auto buffer_offset = reinterpret_cast<std::uintptr_t>(at);
        if (direction == 0)
            copy(segment, screen_offset, data_segment(), buffer_offset, count);
        else
            copy(data_segment(), buffer_offset, segment, screen_offset, count);
    }
}

// A row of more than 64K bytes (a rectangle reaching far outside the
// screen) goes to the far copy in pieces it can count.
static void copy_wide_rows(long rows, std::int16_t offset, std::uint8_t* at, long width, std::int16_t direction)
{
    for (long row = 0; row < rows; ++row, at += width, offset = static_cast<std::int16_t>(offset + 160)) {
        const std::uint16_t segment = video_segment();
        for (long done = 0; done < width;) {
            const long piece = width - done < 0xFFFF ? width - done : 0xFFFF;
            const auto screen_offset = static_cast<std::uintptr_t>(static_cast<std::uint16_t>(offset + done));
            const auto buffer_offset = reinterpret_cast<std::uintptr_t>(at + done);
            const auto count = static_cast<std::uint16_t>(piece);
            if (direction == 0)
                far_copy(segment, screen_offset, data_segment(), buffer_offset, count);
            else
                far_copy(data_segment(), buffer_offset, segment, screen_offset, count);
            done += piece;
        }
    }
}

void save_restore(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right,
                  std::uint8_t* buffer, std::int16_t direction)
{
    // The rectangle's size is counted in full: in 16 bits a row counter would
    // wrap past 32767 and never end, and the width of an inverted rectangle
    // far enough apart would wrap to a positive one.  The caller's buffer is
    // exactly rows x width bytes, so nothing past it is ever touched.
    if (bottom < top || right < left)
        return;
    const long rows = static_cast<long>(bottom) - top + 1;
    const long width = (static_cast<long>(right) - left + 1) * 2;
    // The display offset is 16-bit, as the adapter's are: the far copy wraps
    // it at 64K and drops every byte that falls outside the page.
    const auto offset = static_cast<std::int16_t>((top - 1) * 160 + (left - 1) * 2);
    if (width > 0xFFFF) {
        copy_wide_rows(rows, offset, buffer, width, direction);
        return;
    }
    const auto count = static_cast<std::uint16_t>(width);
    // A rectangle on the screen with a buffer apart from display memory, as
    // every window's is: what the far copy would check at each row (inside
    // the page, no wrap, nothing overlapping) holds for all of them, so it is
    // checked here once.
    const auto first = reinterpret_cast<std::uintptr_t>(buffer);
    const auto page = reinterpret_cast<std::uintptr_t>(display_memory);
    const bool on_screen = top >= 1 && bottom <= screen_rows && left >= 1 && right <= screen_cols;
    const bool apart = first >= page + display_memory_bytes || page >= first + rows * width;
    if (on_screen && apart)
        copy_rows<far_copy_checked>(rows, offset, buffer, count, direction);
    else
        copy_rows<far_copy>(rows, offset, buffer, count, direction);
}

// Forwards, one byte after the other: where the destination starts inside
// the source's bytes each byte copied is read again further on, and only the
// byte loop gives that.  Anywhere else memmove gives the same bytes.
void copy_bytes(const std::uint8_t* source, std::uint8_t* destination, std::int16_t count)
{
    if (count <= 0)
        return;
    const auto from = reinterpret_cast<std::uintptr_t>(source);
    const auto to = reinterpret_cast<std::uintptr_t>(destination);
    if (to <= from || to >= from + static_cast<std::uintptr_t>(count)) {
        std::memmove(destination, source, static_cast<std::size_t>(count));
        return;
    }
    for (std::int16_t i = 0; i < count; ++i)
        destination[i] = source[i];
}

} // namespace tesseline
