// host/transport/console_cells_windows.cpp -- the picture written into the Windows
// console cell by cell (WriteConsoleOutputW), where the console takes no
// virtual-terminal sequences or misreads them (Wine): glyph and attribute of each cell.
// SPDX-License-Identifier: MIT
//
// The console's attribute byte is the PC's own (blue 1, green 2, red 4,
// intensity 8, the background four bits up): the page's attribute goes as it
// stands, and its bit 7, blink, is the console's bright background: a
// blinking cell shows as --blink bright shows it, and does not blink.  The
// colours are the console's palette's, which may not be the adapter's.

#include <algorithm>
#include <vector>

#include <tesseline/screen.h>

#include "host/transport/console_windows.h"
#include "sys/sys.h"

namespace tesseline {

std::wstring console_wide(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(std::max(n, 0)), L'\0');
    if (n > 0)
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

// The glyph of a code page 437 code as the one UTF-16 unit it is (every
// glyph of the page is in the Basic Multilingual Plane).
static wchar_t glyph(std::uint8_t code, bool ascii)
{
    if (ascii)
        return static_cast<wchar_t>(cp437_ascii(code));
    const std::wstring text = console_wide(cp437_utf8(code));
    return text.empty() ? L' ' : text[0];
}

// The console's attribute for a page attribute: the byte as it stands on
// the colour adapter (bit 7, blink, is the console's bright background);
// on the monochrome adapter the monochrome way: invisible (00h, 08h, 80h,
// 88h), reverse (70h), else grey or, with bit 3, white, underlined for
// foreground 1.
static WORD console_attribute(std::uint8_t attribute, bool monochrome)
{
    if (!monochrome)
        return attribute;
    if ((attribute & 0x77) == 0)
        return 0;
    if ((attribute & 0x77) == 0x70)
        return 0x70;
    WORD shown = (attribute & 0x08) ? 0x0F : 0x07;
    if ((attribute & 0x07) == 1)
        shown |= COMMON_LVB_UNDERSCORE;
    return shown;
}

void draw_console_cells(HANDLE buffer, int columns, int rows, const present_style& style, const std::string* notice)
{
    std::vector<CHAR_INFO> grid(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    for (CHAR_INFO& cell : grid) {
        cell.Char.UnicodeChar = L' ';
        cell.Attributes = 0x07;
    }
    int cursor_row = 0, cursor_col = 0;
    read_cursor(cursor_row, cursor_col);
    bool cursor_shown = false;
    COORD cursor = {0, 0};
    if (notice) {
        // The notice: its words (ASCII), line by line, on the cleared window.
        const std::string& words = *notice;
        std::size_t at = 0;
        for (int row = 0; row < rows && at < words.size(); ++row) {
            const std::size_t line_end = std::min(words.size(), at + static_cast<std::size_t>(columns));
            for (std::size_t i = at; i < line_end; ++i)
                grid[static_cast<std::size_t>(row * columns) + (i - at)].Char.UnicodeChar =
                    static_cast<unsigned char>(words[i]);
            at = line_end;
        }
    } else {
        const page_view view = view_of_page(columns, rows, style.top_left, cursor_row, style.keep_rows);
        const std::uint8_t* page = video_page();
        const bool monochrome = video_mode() == 7;
        for (int row = 0; row < rows; ++row)
            for (int col = 0; col < columns; ++col) {
                int page_row, page_col;
                if (!page_cell_at(view, row, col, page_row, page_col))
                    continue;
                const std::uint8_t* cell = page + (page_row * screen_cols + page_col) * 2;
                CHAR_INFO& out = grid[static_cast<std::size_t>(row * columns + col)];
                out.Char.UnicodeChar = glyph(cell[0], style.ascii);
                out.Attributes = console_attribute(cell[1], monochrome);
            }
        // The cursor at its linear address: column 80 is the next row's first.
        const int linear = cursor_row * screen_cols + cursor_col;
        if (cursor_row >= 0 && cursor_col >= 0 && linear < screen_rows * screen_cols) {
            const int row = terminal_row_of(view, linear / screen_cols);
            if (row >= 0) {
                cursor = {static_cast<SHORT>(view.left + linear % screen_cols), static_cast<SHORT>(row)};
                cursor_shown = true;
            }
        }
    }
    SMALL_RECT area = {0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
    ::WriteConsoleOutputW(buffer, grid.data(), COORD{static_cast<SHORT>(columns), static_cast<SHORT>(rows)},
                          COORD{0, 0}, &area);
    // The PC's cursor: an underline, two scan lines of sixteen.
    CONSOLE_CURSOR_INFO shape = {12, cursor_shown ? TRUE : FALSE};
    ::SetConsoleCursorInfo(buffer, &shape);
    if (cursor_shown)
        ::SetConsoleCursorPosition(buffer, cursor);
}

} // namespace tesseline
