// sys/console.cpp -- the key reads without echo and the console character
// output, all carried out by the host.
// SPDX-License-Identifier: MIT

#include "sys/sys.h"

namespace tesseline {

std::int16_t read_key()
{
    return static_cast<std::int16_t>(host_read_key() & 0xFF);
}

bool key_waiting() { return host_key_waiting(); }

std::int16_t read_key_within(int milliseconds)
{
    const int code = host_read_key_within(milliseconds < 0 ? 0 : milliseconds);
    return static_cast<std::int16_t>(code < 0 ? -1 : code & 0xFF);
}

std::int16_t console_out(std::int16_t ch)
{
    host_console_char(static_cast<std::uint8_t>(ch));
    return ch;
}

} // namespace tesseline
