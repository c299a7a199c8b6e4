// screen/display.cpp -- display blanking around rectangle copies, and the
// plain byte copy beside the rectangle copy.
// SPDX-License-Identifier: MIT

#include <cstring>

#include "screen/screen.h"
#include "sys/sys.h"

namespace tesseline {

std::int16_t mono_display = 0;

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
