// sys/format.cpp -- string formatting, always bounded by the destination.
// SPDX-License-Identifier: MIT

#include <cstdio>

#include "sys/sys.h"

namespace tesseline {

int format_text(char* destination, std::size_t size, const char* format, std::va_list arguments)
{
    return std::vsnprintf(destination, size, format, arguments);
}

int format_string(char* destination, std::size_t size, const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    const int count = format_text(destination, size, format, arguments);
    va_end(arguments);
    return count;
}

} // namespace tesseline
