// tests/tools/row_labels.cpp -- a page whose every row says which it is ("row 07"
// at its start), with the cursor moved by keys, for the tests of the rows a short
// terminal keeps in view: j down a row, k up a row, g to row 1, G to row 25, q ends.
// SPDX-License-Identifier: MIT
//
//   row_labels [host options]     (--keep-rows 25, say)

#include <cstdint>
#include <cstdio>

#include <tesseline/face.h>
#include <tesseline/host.h>
#include <tesseline/tesseline.h>

int main(int argc, char** argv)
{
    tesseline::host_options options;
    options.takes_arguments = false;
    if (auto end = tesseline::host_start(argc, argv, options))
        return *end;
    tesseline::host_guard guard;
    using namespace tesseline::face;

    set_colour(colour::light_grey, colour::blue);
    clear_screen();
    for (int row = 1; row <= 25; ++row) {
        char label[16];
        std::snprintf(label, sizeof label, "row %02d", row);
        print_at(row, 1, label);
    }
    int row = 1;
    for (;;) {
        tesseline::locate(static_cast<std::int16_t>(row), 1);
        const int key = next_key();
        if (key == 'q')
            break;
        row = key == 'j' && row < 25 ? row + 1 : key == 'k' && row > 1 ? row - 1 : key == 'g' ? 1 : key == 'G' ? 25 : row;
    }
    return 0;
}
