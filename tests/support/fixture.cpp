// tests/support/fixture.cpp -- resetting the machine between tests, and page readers.
// SPDX-License-Identifier: MIT

#include "tests/support/fixture.h"

#include <tesseline/host.h>
#include <tesseline/screen.h>

#include "prim/prim.h"
#include "screen/screen.h"
#include "sys/sys.h"
#include "win/win.h"

namespace tesseline::testing {

// One function puts the library's shared state back to its start between tests, stopping the host
// before the windows, primitives and screen are reset. The others read or fill the video page in
// place, or report the cursor, with rows and columns counted from 1.
void reset_machine()
{
    host_stop();
    fail_allocation(0);
    reset_windows();
    reset_primitives();
    reset_screen();
}

// A row is 160 bytes, two per cell: row 2, column 3 has its character at byte 164 and its
// attribute at 165.
std::uint8_t char_at(int row, int col) { return video_page()[(row - 1) * 160 + (col - 1) * 2]; }
std::uint8_t attr_at(int row, int col) { return video_page()[(row - 1) * 160 + (col - 1) * 2 + 1]; }

std::string row_chars(int row, int col, int length)
{
    std::string text;
    for (int i = 0; i < length; ++i)
        text += static_cast<char>(char_at(row, col + i));
    return text;
}

std::string first_cell_not_blank(std::uint8_t attribute, int from_row)
{
    for (int row = from_row; row <= 25; ++row)
        for (int col = 1; col <= 80; ++col)
            if (char_at(row, col) != ' ' || attr_at(row, col) != attribute)
                return std::to_string(row) + "," + std::to_string(col);
    return "";
}

void fill_pattern(unsigned seed)
{
    std::uint8_t* page = video_page();
    unsigned x = seed * 2654435761u + 12345u;
    for (int i = 0; i < page_bytes; ++i) {
        x = x * 1103515245u + 12345u;
        // The low bits of this generator repeat after a few steps, so the byte is taken from bits
        // 16 to 23. The same seed gives the same page.
        page[i] = static_cast<std::uint8_t>(x >> 16);
    }
}

std::string page_bytes_now() { return std::string(reinterpret_cast<const char*>(video_page()), page_bytes); }

std::pair<int, int> cursor_1based()
{
    int row, col;
    read_cursor(row, col);
    return {row + 1, col + 1};
}

} // namespace tesseline::testing
