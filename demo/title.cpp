// demo/title.cpp -- the title screen's rows: the upper frame with its logo and
// picture, the tagline box, the contact box and the contribution box.
// SPDX-License-Identifier: MIT

#include "demo/demo.h"

namespace tesseline {

// Each row is printed as it stands into the title window's 69-column inside;
// no row reaches the right edge, so nothing wraps.  The 08h in row 2's picture
// is shown as its glyph: only tab, line feed, form feed and return act in a
// window.  The last row has no line feed, so the 19 rows fill the inside
// without scrolling.
const char* const
    title_rows
        [title_strings] =
            {
                "\xD6\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
                "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4 "
                "\xB1\xB1\xB1\xB1\xDB\xDB\xDB\xDB\xDB\n",                                                     // row 1
                "\xBA                            ______              \xDB\xDB\xDB\xDB\x08\xDB\xDB\xDB\xDC\n", // row 2
                "\xBA    \xDB\xDB\xDB     \xDB\xDB\xDB             \xB0\xB0\xB0\xB0\xB0\xB0              "
                "\xDB\xDB\xDB\xDBO\xDB\xDB\xDB\xDB\n", // row 3
                "\xBA    \xDB\xDB \xDB\xDB \xDB\xDB \xDB\xDB               \xB0\xB0                "
                "\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\n",                                                  // row 4
                "\xBA    \xDB\xDB  \xDB\xDB\xDB  \xDB\xDB O S A I C     \xB0\xB0     E X T        \xB3\n", // row 5
                "\xBA                                                  \xB3\n",                            // row 6
                "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xD1\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
                "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xD1\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
                "\xCD\xBE\n", // row 7
                "           \xB3   Fast - Small - Easy &  \xB3   "
                "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB\n", // row 8
                "           \xB3        C H E A P         \xB3   \xBA  TESSELINE project \xBA\n",             // row 9
                "     \xC9\xCD\xCD\xCD\xCD\xCD\xB3                          \xB3\xCD\xCD\xCD\xB9  source repository "
                "\xBA\n",                                                                            // row 10
                "     \xBA     \xB3 T E S S E L I N E  C++20 \xB3   \xBA  README.md at the  \xBA\n", // row 11
                "     \xBA     \xB3                          \xB3   \xBA    top of the tree \xBA\n", // row 12
                "     \xBA     "
                "\xD4\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
                "\xCD\xCD\xBE   "
                "\xC8\xCD\xCD\xCB\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC\n", // row 13
                "     \xBA                                       \xBA\n",                                     // row 14
                "     \xBA  Contributions welcome: change the    \xBA\n",                                     // row 15
                "     \xBA  source, add a test that shows it,    \xBA\n",                                     // row 16
                "     \xBA  and see that make test passes.       \xBA\n",                                     // row 17
                "     "
                "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
                "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC", // row 19
};

// Row 14, the empty row of the contribution box, comes back as row 18.
const int title_order[title_row_count] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 13, 17};

} // namespace tesseline
