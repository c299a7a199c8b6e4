// host/transport/console_windows.h -- what the Windows console transport's files
// share: the UTF-16 the console's wide calls take, and the picture written cell by
// cell.  For host/transport/*_windows.cpp alone.
// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include <windows.h>

#include "host/present/present.h"

namespace tesseline {

// UTF-8 as UTF-16 (what is not UTF-8 becomes U+FFFD).
std::wstring console_wide(const std::string& utf8);

// The page as it is now, cell by cell, into buffer, a window of columns x
// rows: where style puts it (the band, the corner), each cell's glyph and
// its attribute (see console_cells_windows.cpp); the cursor at its linear
// address, shown as the PC's underline, or hidden where it is off the page.
// With notice, its words alone, line by line from the top, the cursor hidden.
void draw_console_cells(HANDLE buffer, int columns, int rows, const present_style& style,
                        const std::string* notice);

} // namespace tesseline
