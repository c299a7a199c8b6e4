// sys/console.cpp -- the key read without echo and the console character
// output, both carried out by the host.

#include "sys/sys.h"

namespace tesseline {

std::int16_t read_key()
{
    return static_cast<std::int16_t>(host_read_key() & 0xFF);
}

std::int16_t console_out(std::int16_t ch)
{
    host_console_char(static_cast<std::uint8_t>(ch));
    return ch;
}

} // namespace tesseline
