// tools/shot/draw.cpp -- page records read from their files, and each cell
// drawn as the adapter puts it on the monitor: glyph, colours, underline, cursor.
// SPDX-License-Identifier: MIT

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "tools/shot/shot.h"

namespace tesseline::shot {

// Whole records, one picture each.
static void add_records(std::string_view bytes, std::vector<page_picture>& pictures)
{
    // Bytes after the last whole record are ignored, so callers check the length first.
    for (std::size_t at = 0; at + record_size <= bytes.size(); at += record_size) {
        page_picture& picture = pictures.emplace_back();
        std::memcpy(picture.cells.data(), bytes.data() + at, page_size);
        // Read as unsigned, since a plain char may be signed and a byte of 0x80 or more would then
        // turn into a negative row or column.
        picture.cursor_row = static_cast<unsigned char>(bytes[at + page_size]);
        picture.cursor_col = static_cast<unsigned char>(bytes[at + page_size + 1]);
    }
}

static std::string size_fault(const std::string& name, long long size)
{
    return name + " holds " + std::to_string(size) + " bytes: not 4002-byte page records, nor a 4000-byte page";
}

bool read_records(const std::string& path, std::vector<page_picture>& pictures, std::string& error)
{
    std::size_t total = 0;
    // The cast gives the largest std::size_t, which the other overload cuts down to the number of
    // records in the file, so this reads them all.
    return read_records(path, 0, static_cast<std::size_t>(-1), pictures, total, error);
}

bool read_records(const std::string& path, std::size_t first, std::size_t count, std::vector<page_picture>& pictures,
                  std::size_t& total, std::string& error)
{
    // Both outputs are cleared before anything can fail, so a caller who reuses them never sees an
    // earlier file's pictures.
    pictures.clear();
    total = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size == page_size) {
        total = 1;
    } else if (size > 0 && size % record_size == 0) {
        total = static_cast<std::size_t>(size / record_size);
    } else {
        error = size_fault(path, size);
        return false;
    }
    // Asking past the end is not an error: pictures stays empty and total still tells how many
    // records there are. It also keeps total - first below from wrapping round.
    if (first >= total || count == 0)
        return true;
    count = std::min(count, total - first);
    // Read in one piece; a lone page is a record whose cursor bytes are 0.
    std::string bytes(count * record_size, '\0');
    in.seekg(static_cast<std::streamoff>(first * record_size));
    // A lone page has 4000 bytes while the buffer has 4002. Asking for the full buffer would run
    // into the end of the file and set the stream's fail state, which the next test takes for a
    // read error.
    in.read(bytes.data(), size == page_size ? page_size : static_cast<std::streamsize>(bytes.size()));
    if (!in) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    add_records(bytes, pictures);
    return true;
}

bool records_of(std::string_view bytes, const std::string& name, std::vector<page_picture>& pictures,
                std::string& error)
{
    pictures.clear();
    if (bytes.size() == page_size) {
        // The joined string is a temporary that lives until the call returns; that is long enough,
        // because add_records copies the bytes into the pictures.
        add_records(std::string(bytes) + std::string(2, '\0'), pictures);
        return true;
    }
    if (bytes.empty() || bytes.size() % record_size != 0) {
        error = size_fault(name, static_cast<long long>(bytes.size()));
        return false;
    }
    add_records(bytes, pictures);
    return true;
}

std::array<rgb, 16> adapter_palette(bool monochrome)
{
    if (monochrome) {
        // look_of yields only 0, 7 and 15 for monochrome, so the other entries can stay black.
        std::array<rgb, 16> green{};
        green[7] = {0x00, 0xAA, 0x00};
        green[15] = {0x55, 0xFF, 0x55};
        return green;
    }
    // Indexed by the attribute's four colour bits: 1 blue, 2 green, 4 red, 8 intensity. Entry 6
    // breaks the pattern: its green is halved to 0x55, which makes brown instead of dark yellow.
    return {{{0x00, 0x00, 0x00},
             {0x00, 0x00, 0xAA},
             {0x00, 0xAA, 0x00},
             {0x00, 0xAA, 0xAA},
             {0xAA, 0x00, 0x00},
             {0xAA, 0x00, 0xAA},
             {0xAA, 0x55, 0x00},
             {0xAA, 0xAA, 0xAA},
             {0x55, 0x55, 0x55},
             {0x55, 0x55, 0xFF},
             {0x55, 0xFF, 0x55},
             {0x55, 0xFF, 0xFF},
             {0xFF, 0x55, 0x55},
             {0xFF, 0x55, 0xFF},
             {0xFF, 0xFF, 0x55},
             {0xFF, 0xFF, 0xFF}}};
}

// ---- One cell ----------------------------------------------------------------------
// The monochrome adapter's underline lies on the cell's row 14; the cursor,
// on either adapter, on rows 14 and 15 in the cell's foreground.

constexpr int underline_row = 14;
constexpr int cursor_top = 14;

struct cell_look {
    std::uint8_t fg, bg;
    bool glyph; // false: the cell shows only its background
    bool underline;
};

// The results are palette indexes, not colours. On the colour adapter 0x9E gives 14 on 1, with the
// blink bit dropped from the background.
static cell_look look_of(std::uint8_t attribute, bool monochrome)
{
    // Blinking is enabled: bit 7 blinks the glyph and the background has
    // three bits.  The "on" phase shows the glyph.
    if (!monochrome)
        return {static_cast<std::uint8_t>(attribute & 15), static_cast<std::uint8_t>((attribute >> 4) & 7), true,
                false};
    // The monochrome adapter knows invisible (00h, 08h, 80h, 88h), reverse
    // (70h, with blink or intensity bits), and otherwise normal or intense
    // green on black, underlined for foreground 1.
    if ((attribute & 0x77) == 0x00)
        return {0, 0, false, false};
    // The mask 0x77 leaves out blink and intensity, so 0x78 and 0xF0 count as reverse as well.
    // This has to come before the general case, which would draw them green on black.
    if ((attribute & 0x77) == 0x70)
        return {0, 7, true, false};
    // Background bits are ignored here: 0x1E is intense green on black. 0x09 is intense and
    // underlined, because its low three bits are 1.
    return {static_cast<std::uint8_t>(attribute & 8 ? 15 : 7), 0, true, (attribute & 7) == 1};
}

bool cursor_cell(const page_picture& picture, int& row, int& col)
{
    // The position is taken as one running address, so a column past the right edge carries into
    // the next row: row 2, column 85 is 245, which is row 3, column 5. An address of 2000 or more
    // is off the page and shows no cursor; row and col are then left as they were.
    const int address = picture.cursor_row * page_cols + picture.cursor_col;
    if (!picture.cursor_shown || picture.cursor_row < 0 || picture.cursor_col < 0 || address >= page_rows * page_cols)
        return false;
    row = address / page_cols;
    col = address % page_cols;
    return true;
}

// Draws rows row0 up to but not including row1, and columns likewise, leaving other pixels alone.
// Positions are counted from the page's corner even for a part of it, so the image must already
// have the full page's size at this scale.
void draw_cells(const pc_font& font, const page_picture& picture, const draw_style& style, int row0, int row1, int col0,
                int col1, indexed_image& image)
{
    const int scale = style.scale;
    int cursor_row = 0, cursor_col = 0;
    const bool cursor_seen = style.cursor && cursor_cell(picture, cursor_row, cursor_col);
    for (int row = row0; row < row1; ++row) {
        for (int col = col0; col < col1; ++col) {
            const int at = (row * page_cols + col) * 2;
            const std::uint8_t code = picture.cells[at];
            const cell_look look = look_of(picture.cells[at + 1], style.monochrome);
            const bool cursor_here = cursor_seen && row == cursor_row && col == cursor_col;
            // The cursor shows even on an invisible monochrome cell.
            const std::uint8_t cursor_ink = style.monochrome && look.fg == 0 ? 7 : look.fg;
            for (int y = 0; y < cell_height; ++y) {
                std::uint8_t bits = look.glyph ? font.rows[code][y] : 0;
                if (look.underline && y == underline_row)
                    bits = 0xFF;
                const bool cursor_line = cursor_here && y >= cursor_top;
                for (int x = 0; x < cell_width; ++x) {
                    // Bit 7 of the font byte is the leftmost pixel. The underline has already
                    // replaced the glyph's bits on its row, and the cursor then overrides both.
                    std::uint8_t ink = (bits & (0x80 >> x)) ? look.fg : look.bg;
                    if (cursor_line)
                        ink = cursor_ink;
                    // Points at the top left of the scale by scale block for this one font pixel;
                    // the loop below fills the block a line at a time, a full image width apart.
                    std::uint8_t* line =
                        &image.pixels[((row * cell_height + y) * scale) * image.width + (col * cell_width + x) * scale];
                    for (int dy = 0; dy < scale; ++dy)
                        std::memset(line + dy * image.width, ink, scale);
                }
            }
        }
    }
}

indexed_image draw_page(const pc_font& font, const page_picture& picture, const draw_style& style)
{
    indexed_image image;
    image.width = page_cols * cell_width * style.scale;
    image.height = page_rows * cell_height * style.scale;
    // The size must be set and the pixels allocated before draw_cells, which writes through
    // image.width and does not resize.
    image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, 0);
    image.palette = adapter_palette(style.monochrome);
    draw_cells(font, picture, style, 0, page_rows, 0, page_cols, image);
    return image;
}

} // namespace tesseline::shot
