// screen/display.cpp -- the display segment, display blanking around rectangle
// copies, and the rectangle save and restore itself.
// SPDX-License-Identifier: MIT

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

void save_restore(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right,
                  std::uint8_t* buffer, std::int16_t direction)
{
    // The rectangle's size is counted in full: in 16 bits a row counter would
    // wrap past 32767 and never end, and the width of an inverted rectangle
    // far enough apart would wrap to a positive one.  The caller's buffer is
    // exactly rows x width bytes, so nothing past it is ever touched.
    if (bottom < top || right < left)
        return;
    const long width = (static_cast<long>(right) - left + 1) * 2;
    // The display offset is 16-bit, as the adapter's are: the far copy wraps
    // it at 64K and drops every byte that falls outside the page.
    std::int16_t offset = static_cast<std::int16_t>((top - 1) * 160 + (left - 1) * 2);
    std::uint8_t* at = buffer;
    for (long row = top; row <= bottom; ++row) {
        const std::uint16_t segment = video_segment();
        // A row of more than 64K bytes goes in pieces the far copy can count.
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
        at += width;
        offset = static_cast<std::int16_t>(offset + 160);
    }
}

void copy_bytes(const std::uint8_t* source, std::uint8_t* destination, std::int16_t count)
{
    for (std::int16_t i = 0; i < count; ++i)
        destination[i] = source[i];
}

} // namespace tesseline
