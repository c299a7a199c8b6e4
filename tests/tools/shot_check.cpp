// tests/tools/shot_check.cpp -- checks screenshots of a real terminal window
// (xwd's format) against a page record, pixel by pixel.  For the tests.
// SPDX-License-Identifier: MIT
//
//   shot_check colours RECORD-FILE SHOT COLUMNS ROWS [BORDER]
//       every pixel of every cell is the cell's foreground or background
//       colour of the adapter's palette (a blank cell all background), where
//       the page stands in a terminal of COLUMNS x ROWS, and everything
//       around the page is black; the cursor's cell is not looked at.
//   shot_check blink RECORD-FILE SHOT-A SHOT-B COLUMNS ROWS [BORDER]
//       the cells in which the two shots differ are exactly the page's
//       blinking cells that have a glyph to show.
//   shot_check same SHOT-A SHOT-B
//       the two shots are of one size and pixel for pixel the same.
// The last record of RECORD-FILE is the page.  The window is COLUMNS x ROWS
// cells inside a border of BORDER pixels (0 when not given), which is left
// out: a cell is (the shot's width - 2 BORDER) / COLUMNS pixels wide.
// The page stands centred, or in 20 to 24 rows as a band (the top rows, or
// the lowest while the record's cursor is below them).  Exit 0 when all
// agree, 1 with the first differences listed, 2 on bad input.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// The adapter's sixteen colours as 24-bit values.
const std::uint32_t palette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

std::string file_bytes(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ---- xwd's window dump: a header of 32-bit big-endian fields, the window's
// name, a colour map, then the pixels (a true-colour visual is expected).

struct image {
    int width = 0, height = 0;
    int border = 0; // pixels around the cells, not looked at
    std::vector<std::uint32_t> rgb;
    // The pixel at (x, y) of the cells' area.
    std::uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>((y + border) * width + x + border)]; }
};

std::uint32_t big_endian(const std::string& b, std::size_t at)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

int shift_of(std::uint32_t mask)
{
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

bool read_xwd(const char* path, image& out, std::string& error)
{
    const std::string b = file_bytes(path);
    if (b.size() < 100) {
        error = std::string(path) + ": not a window dump";
        return false;
    }
    auto field = [&](int i) { return big_endian(b, static_cast<std::size_t>(i) * 4); };
    const std::uint32_t header = field(0), format = field(2), width = field(4), height = field(5);
    const std::uint32_t lsb_first = field(7) == 0, bits = field(11), line = field(12);
    const std::uint32_t red = field(14), green = field(15), blue = field(16), colours = field(19);
    if (field(1) != 7 || format != 2 || (bits != 32 && bits != 24) || width == 0 || height == 0 || width > 10000 ||
        height > 10000) {
        error = std::string(path) + ": not a true-colour window dump of 24 or 32 bits a pixel";
        return false;
    }
    const std::size_t pixels = header + static_cast<std::size_t>(colours) * 12;
    if (b.size() < pixels + static_cast<std::size_t>(line) * height) {
        error = std::string(path) + ": cut short";
        return false;
    }
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.rgb.resize(static_cast<std::size_t>(width) * height);
    const int bytes = static_cast<int>(bits / 8);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::size_t at = pixels + static_cast<std::size_t>(y) * line + static_cast<std::size_t>(x) * bytes;
            std::uint32_t v = 0;
            for (int k = 0; k < bytes; ++k) {
                const auto byte =
                    static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + static_cast<std::size_t>(k)]));
                v |= lsb_first ? byte << (8 * k) : byte << (8 * (bytes - 1 - k));
            }
            const std::uint32_t r = (v & red) >> shift_of(red), g = (v & green) >> shift_of(green),
                                bl = (v & blue) >> shift_of(blue);
            out.rgb[static_cast<std::size_t>(y) * width + x] = r << 16 | g << 8 | bl;
        }
    }
    return true;
}

// ---- The page, and where it stands in the window -------------------------------------

struct page_cell {
    unsigned char code, attribute;
};

struct placed_page {
    std::string page; // 4000 bytes
    int cursor_row = 0, cursor_col = 0;
    int columns = 80, rows = 25;
    int first_row = 0, shown_rows = 25, top = 0, left = 0;

    // The page cell shown at window cell (r, c); false outside the page.
    bool at(int r, int c, page_cell& cell, int& page_row, int& page_col) const
    {
        page_row = r - top + first_row;
        page_col = c - left;
        if (page_row < first_row || page_row >= first_row + shown_rows || page_col < 0 || page_col >= 80)
            return false;
        const std::size_t i = static_cast<std::size_t>(page_row * 160 + page_col * 2);
        cell = {static_cast<unsigned char>(page[i]), static_cast<unsigned char>(page[i + 1])};
        return true;
    }
};

bool read_page(const char* path, int columns, int rows, placed_page& p, std::string& error)
{
    const std::string records = file_bytes(path);
    if (records.size() < 4002 || records.size() % 4002 != 0 || columns < 80 || rows < 20) {
        error = std::string(path) + " holds no whole records, or the window cannot show the page";
        return false;
    }
    p.page = records.substr(records.size() - 4002, 4000);
    p.cursor_row = static_cast<unsigned char>(records[records.size() - 2]);
    p.cursor_col = static_cast<unsigned char>(records[records.size() - 1]);
    p.columns = columns;
    p.rows = rows;
    p.shown_rows = rows < 25 ? rows : 25;
    p.first_row = rows < 25 && p.cursor_row >= rows && p.cursor_row < 25 ? 25 - rows : 0;
    p.top = rows < 25 ? 0 : (rows - 25) / 2;
    p.left = (columns - 80) / 2;
    return true;
}

bool blank(const page_cell& cell) { return cell.code == 0x00 || cell.code == 0x20 || cell.code == 0xFF; }

// The colours a cell's pixels may have; one when it shows no glyph.
std::set<std::uint32_t> allowed(const page_cell& cell)
{
    const std::uint32_t fg = palette[cell.attribute & 15], bg = palette[cell.attribute >> 4 & 7];
    if (blank(cell))
        return {bg};
    return {fg, bg};
}

bool shows_a_glyph(const page_cell& cell) { return !blank(cell) && (cell.attribute & 15) != (cell.attribute >> 4 & 7); }

bool cell_size(const image& shot, const placed_page& p, int& w, int& h, std::string& error)
{
    const int inner_w = shot.width - 2 * shot.border, inner_h = shot.height - 2 * shot.border;
    w = inner_w / p.columns;
    h = inner_h / p.rows;
    if (w * p.columns != inner_w || h * p.rows != inner_h || w == 0 || h == 0) {
        error = "the shot is " + std::to_string(shot.width) + " x " + std::to_string(shot.height) +
                " pixels: no whole cells of a " + std::to_string(p.columns) + " x " + std::to_string(p.rows) +
                " window";
        return false;
    }
    return true;
}

// A cell of the window that is looked at: its place (0-based), and the page
// cell it shows, if any.
struct window_cell {
    int row, col;
    bool in_page;
    page_cell cell;
    int page_row, page_col;
};

// Every cell of the window but the one under the page's cursor, row by row.
std::vector<window_cell> cells_looked_at(const placed_page& p)
{
    std::vector<window_cell> cells;
    for (int r = 0; r < p.rows; ++r)
        for (int c = 0; c < p.columns; ++c) {
            window_cell w{r, c, false, {}, 0, 0};
            w.in_page = p.at(r, c, w.cell, w.page_row, w.page_col);
            if (!(w.in_page && w.page_row == p.cursor_row && w.page_col == p.cursor_col))
                cells.push_back(w);
        }
    return cells;
}

int check_colours(const placed_page& p, const image& shot)
{
    int w, h;
    std::string error;
    if (!cell_size(shot, p, w, h, error)) {
        std::fprintf(stderr, "shot_check: %s\n", error.c_str());
        return 2;
    }
    int wrong = 0;
    for (const window_cell& at : cells_looked_at(p)) {
        const std::set<std::uint32_t> ok = at.in_page ? allowed(at.cell) : std::set<std::uint32_t>{0x000000};
        std::set<std::uint32_t> seen;
        for (int y = at.row * h; y < (at.row + 1) * h; ++y)
            for (int x = at.col * w; x < (at.col + 1) * w; ++x)
                seen.insert(shot.at(x, y));
        for (const std::uint32_t colour : seen) {
            if (ok.count(colour))
                continue;
            if (++wrong <= 10)
                std::printf("window cell %d,%d (page %d,%d code %02X attribute %02X): colour #%06X\n", at.row + 1,
                            at.col + 1, at.in_page ? at.page_row + 1 : 0, at.in_page ? at.page_col + 1 : 0,
                            at.cell.code, at.cell.attribute, static_cast<unsigned>(colour));
            break;
        }
    }
    if (wrong)
        std::printf("%d cells show other colours\n", wrong);
    return wrong ? 1 : 0;
}

int check_blink(const placed_page& p, const image& a, const image& b)
{
    int w, h;
    std::string error;
    if (!cell_size(a, p, w, h, error) || a.width != b.width || a.height != b.height) {
        std::fprintf(stderr, "shot_check: %s\n", error.empty() ? "the two shots differ in size" : error.c_str());
        return 2;
    }
    int wrong = 0, blinking = 0;
    for (const window_cell& at : cells_looked_at(p)) {
        bool differs = false;
        for (int y = at.row * h; y < (at.row + 1) * h && !differs; ++y)
            for (int x = at.col * w; x < (at.col + 1) * w && !differs; ++x)
                differs = a.at(x, y) != b.at(x, y);
        const bool blinks = at.in_page && (at.cell.attribute & 0x80) && shows_a_glyph(at.cell);
        blinking += blinks;
        if (differs != blinks && ++wrong <= 10)
            std::printf("window cell %d,%d (code %02X attribute %02X): %s\n", at.row + 1, at.col + 1, at.cell.code,
                        at.cell.attribute, blinks ? "blinks, but is the same in both" : "steady, but differs");
    }
    if (blinking == 0) {
        std::printf("no cell of the page blinks: nothing to check\n");
        return 1;
    }
    if (wrong)
        std::printf("%d cells wrong of %d blinking\n", wrong, blinking);
    return wrong ? 1 : 0;
}

int check_same(const image& a, const image& b)
{
    if (a.width != b.width || a.height != b.height) {
        std::printf("the shots are %d x %d and %d x %d pixels\n", a.width, a.height, b.width, b.height);
        return 1;
    }
    long differ = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.at(x, y) != b.at(x, y) && ++differ == 1)
                std::printf("first difference at pixel %d,%d: #%06X against #%06X\n", x, y,
                            static_cast<unsigned>(a.at(x, y)), static_cast<unsigned>(b.at(x, y)));
    if (differ)
        std::printf("%ld pixels differ\n", differ);
    return differ ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "same") {
        image a, b;
        std::string error;
        if (argc != 4 || !read_xwd(argv[2], a, error) || !read_xwd(argv[3], b, error)) {
            std::fprintf(stderr, "shot_check: %s\n",
                         error.empty() ? "usage: shot_check same SHOT-A SHOT-B" : error.c_str());
            return 2;
        }
        return check_same(a, b);
    }
    const int shots = mode == "colours" ? 1 : mode == "blink" ? 2 : 0;
    if (shots == 0 || (argc != 5 + shots && argc != 6 + shots)) {
        std::fprintf(stderr,
                     "usage: %s colours RECORD-FILE SHOT COLUMNS ROWS [BORDER]\n"
                     "       %s blink RECORD-FILE SHOT-A SHOT-B COLUMNS ROWS [BORDER]\n"
                     "       %s same SHOT-A SHOT-B\n",
                     argv[0], argv[0], argv[0]);
        return 2;
    }
    const int border = argc == 6 + shots ? std::atoi(argv[5 + shots]) : 0;
    placed_page p;
    image a, b;
    std::string error;
    if (!read_page(argv[2], std::atoi(argv[3 + shots]), std::atoi(argv[4 + shots]), p, error) ||
        !read_xwd(argv[3], a, error) || (shots == 2 && !read_xwd(argv[4], b, error))) {
        std::fprintf(stderr, "shot_check: %s\n", error.c_str());
        return 2;
    }
    a.border = b.border = border;
    return shots == 1 ? check_colours(p, a) : check_blink(p, a, b);
}
