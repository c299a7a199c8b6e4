// tests/shot/draw_test.cpp -- tesseline-shot's drawing: known pages to known
// pixels (glyphs from the PC font, the adapter's colours, the monochrome
// adapter's looks, the cursor), record files, PNG and GIF files read back.
// SPDX-License-Identifier: MIT

#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/shot/test_font.h"
#include "tools/shot/shot.h"

namespace {

using namespace tesseline::shot;

// Pages are built by hand, one cell at a time, drawn through draw_page and compared as text:
// cell_pixels turns one cell of the image into lines of '#' and '.', and rows_text and lines_of
// write the expected cell in the same form. The picture file tests send such pages through
// write_png or write_gif, read the files back and compare them with as_rgb of the page drawn
// directly. Record files are made up byte by byte and read with read_records. The file tests share
// a scratch path named after the process, which their fixture clears after each test.
page_picture blank_page(std::uint8_t attribute = 0x07)
{
    page_picture page;
    for (int i = 0; i < page_size; i += 2) {
        page.cells[i] = 0x20;
        page.cells[i + 1] = attribute;
    }
    return page;
}

// Row and column count from 0, and a cell is two bytes, character then attribute: (3, 5) is at (3
// * 80 + 5) * 2 = 490, its attribute at 491. Nothing checks the range, so callers must stay on the
// page.
void put(page_picture& page, int row, int col, std::uint8_t code, std::uint8_t attribute)
{
    page.cells[(row * page_cols + col) * 2] = code;
    page.cells[(row * page_cols + col) * 2 + 1] = attribute;
}

// Cell (row, col) of an image as 16 rows of 8 pixels: '#' the given colour,
// '.' any other.
std::string cell_pixels(const indexed_image& image, int row, int col, rgb ink)
{
    std::string out;
    for (int y = 0; y < cell_height; ++y) {
        for (int x = 0; x < cell_width; ++x) {
            // Holds for images drawn at scale 1 only. Cell (3, 5) starts at pixel row 48, column
            // 40, which is index 48 * 640 + 40 = 30760.
            const int index = image.pixels[(row * cell_height + y) * image.width + col * cell_width + x];
            // Compares the colour and not the palette index, so the expectations do not depend on
            // how draw_page orders its palette.
            out += image.palette[index] == ink ? '#' : '.';
        }
        out += '\n';
    }
    return out;
}

// Ends each row with a newline, as cell_pixels does, so that the two strings compare directly.
std::string rows_text(std::initializer_list<const char*> rows)
{
    std::string out;
    for (const char* r : rows)
        out += std::string(r) + "\n";
    return out;
}

// A cell whose pixels are all '#' on the given rows and '.' elsewhere.
std::string lines_of(std::initializer_list<int> rows = {})
{
    // With no rows given the result is all '.', the expectation for a cell that shows none of the
    // ink colour.
    std::string out;
    for (int y = 0; y < cell_height; ++y) {
        bool on = false;
        for (const int r : rows)
            on = on || r == y;
        out += on ? "########\n" : "........\n";
    }
    return out;
}

const rgb black{0x00, 0x00, 0x00}, blue{0x00, 0x00, 0xAA}, grey{0xAA, 0xAA, 0xAA}, yellow{0xFF, 0xFF, 0x55},
    brown{0xAA, 0x55, 0x00}, white{0xFF, 0xFF, 0xFF}, normal_green{0x00, 0xAA, 0x00}, intense_green{0x55, 0xFF, 0x55};

// The glyph fills pixel rows 2 to 11 and leaves row 14 empty, which lets the underline test lay a
// full line over it there.
const std::string letter_a =
    rows_text({"........", "........", "...#....", "..###...", ".##.##..", "##...##.", "##...##.", "#######.",
               "##...##.", "##...##.", "##...##.", "##...##.", "........", "........", "........", "........"});

// 0x1E splits into background 1 (blue) and foreground 14 (yellow). The cell is read once for each
// colour, so a pixel of any third colour would fail one of the two checks.
TEST(ShotDraw, GlyphComesFromTheRomFontInTheAttributesColours)
{
    page_picture page = blank_page();
    put(page, 3, 5, 'A', 0x1E);
    const indexed_image image = draw_page(test_font(), page, {});
    // 80 columns of 8 pixels by 25 rows of 16.
    EXPECT_EQ(image.width, 640);
    EXPECT_EQ(image.height, 400);
    EXPECT_EQ(cell_pixels(image, 3, 5, yellow), letter_a);
    // Every pixel of the cell that is not the glyph is the blue background.
    std::string background = letter_a;
    // Swaps the two marks in a single pass and leaves the newlines alone; two replacements one
    // after the other would turn everything into the same mark.
    for (char& c : background)
        c = c == '#' ? '.' : c == '.' ? '#' : c;
    EXPECT_EQ(cell_pixels(image, 3, 5, blue), background);
}

TEST(ShotDraw, ColoursOfTheAttributeByte)
{
    // Full blocks show the foreground in every pixel, blanks the background.
    struct colour_case {
        std::uint8_t attribute;
        rgb fg, bg;
        bool monochrome;
    };
    // In colour the low four bits pick the foreground and bits 4 to 6 the background: 0xF1 gives
    // blue on (0xF1 >> 4) & 7 = 7, grey, as bit 7 means blink. In monochrome, bit 3 chooses the
    // intense green (0x0F against 0x07), and only the special values reverse or hide the glyph.
    const colour_case cases[] = {
        {0x07, grey, black, false},
        {0x1E, yellow, blue, false},
        {0x6F, white, brown, false},
        {0xF1, blue, grey, false}, // blink: three background bits, the glyph in its "on" phase
        {0x07, normal_green, black, true},
        {0x0F, intense_green, black, true},
        {0x1F, intense_green, black, true}, // no colours on the monochrome adapter
        {0x70, black, normal_green, true},  // reverse
        {0xF0, black, normal_green, true},
        {0x00, black, black, true}, // invisible
        {0x88, black, black, true},
    };
    for (const colour_case& c : cases) {
        page_picture page = blank_page(c.attribute);
        // Only cell (0, 0) gets the block; its neighbour (0, 1) stays a blank with the same
        // attribute, so one page shows both colours.
        put(page, 0, 0, 0xDB, c.attribute);
        draw_style style;
        style.monochrome = c.monochrome;
        const indexed_image image = draw_page(test_font(), page, style);
        const std::string every = lines_of({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
        EXPECT_EQ(cell_pixels(image, 0, 0, c.fg), every)
            << "attribute " << int(c.attribute) << " mono " << c.monochrome;
        EXPECT_EQ(cell_pixels(image, 0, 1, c.bg), every)
            << "attribute " << int(c.attribute) << " mono " << c.monochrome;
    }
}

TEST(ShotDraw, MonochromeUnderlineAndTheCursor)
{
    page_picture page = blank_page();
    // On the monochrome adapter foreground 1 means underline, and 0x09 is the same with the
    // intensity bit 3 set. A blank with 0x01 shows the line by itself.
    put(page, 0, 0, 0x20, 0x01); // underlined blank
    put(page, 0, 1, 'A', 0x09);  // intense, underlined
    put(page, 0, 2, 0x20, 0x07);
    page.cursor_row = 0;
    page.cursor_col = 2;
    draw_style style;
    style.monochrome = true;
    // Kept as the reference without a cursor, against which the undrawn cursors are compared as
    // whole images at the end.
    const indexed_image plain = draw_page(test_font(), page, style);
    const std::string underline = lines_of({14});
    EXPECT_EQ(cell_pixels(plain, 0, 0, normal_green), underline);
    std::string underlined_a = letter_a;
    // A row of the text is 9 characters, 8 pixels and a newline, so pixel row 14 starts at 126.
    // Replacing 8 characters keeps the newline.
    underlined_a.replace(14 * 9, 8, "########");
    EXPECT_EQ(cell_pixels(plain, 0, 1, intense_green), underlined_a);
    // No cursor unless asked; then the two lowest lines of its cell.
    EXPECT_EQ(cell_pixels(plain, 0, 2, normal_green), lines_of());
    style.cursor = true;
    const indexed_image with_cursor = draw_page(test_font(), page, style);
    EXPECT_EQ(cell_pixels(with_cursor, 0, 2, normal_green), lines_of({14, 15}));
    // The cursor stands at its linear address: one left at column 81 of the
    // row above shows at the start of this one.
    {
        page_picture wrapped = page;
        wrapped.cursor_row = 0;
        // Row 0, column 82 is linear address 82 = 1 * 80 + 2, so the cursor must show in cell (1,
        // 2) and leave (0, 2) empty.
        wrapped.cursor_col = 82;
        put(wrapped, 1, 2, 0x20, 0x07);
        const indexed_image at_81 = draw_page(test_font(), wrapped, style);
        EXPECT_EQ(cell_pixels(at_81, 1, 2, normal_green), lines_of({14, 15}));
        EXPECT_EQ(cell_pixels(at_81, 0, 2, normal_green), lines_of());
    }
    // A cursor off the page (below its last row, or at column 81 of the last
    // row), or hidden, is not drawn.
    for (const auto& [row, col, shown] : {std::tuple{25, 0, true}, std::tuple{24, 80, true}, std::tuple{0, 2, false}}) {
        // Both 25 * 80 + 0 and 24 * 80 + 80 give address 2000, one past the last cell, 1999. The
        // third case is a position on the page, where only cursor_shown keeps the cursor away. All
        // three fields are set on each pass, so nothing carries over from the case before.
        page.cursor_row = row;
        page.cursor_col = col;
        page.cursor_shown = shown;
        EXPECT_EQ(draw_page(test_font(), page, style).pixels, plain.pixels) << row << "," << col << " " << shown;
    }
}

TEST(ShotDraw, ScaleMakesEachPixelASquare)
{
    page_picture page = blank_page();
    put(page, 0, 0, 'A', 0x0E);
    draw_style style;
    style.scale = 2;
    const indexed_image big = draw_page(test_font(), page, style);
    const indexed_image small = draw_page(test_font(), page, {});
    // These must hold before the loop, whose index arithmetic uses both widths.
    ASSERT_EQ(big.width, 1280);
    ASSERT_EQ(big.height, 800);
    // Covers the one cell holding the glyph, 16 by 32 pixels at scale 2. Pixel (5, 9) of the large
    // image must equal (2, 4) of the small one; palette indexes are compared, so both images must
    // number their colours alike.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(big.pixels[y * big.width + x], small.pixels[(y / 2) * small.width + x / 2]) << x << "," << y;
}

// ---- Files ----------------------------------------------------------------------------

struct shot_files : ::testing::Test {
    // The process id keeps test programs running at the same time out of each other's files.
    std::string path = "/tmp/tesseline-shot-test-" + std::to_string(getpid());
    void TearDown() override
    {
        // Not every test makes all three files; the result of remove is ignored, so a missing one
        // does no harm.
        for (const char* tail : {"", ".png", ".gif"})
            std::remove((path + tail).c_str());
    }
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // a test reads it. Earlier contents are replaced.
    void write(const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
};

TEST_F(shot_files, RecordFilesBySize)
{
    struct size_case {
        std::size_t bytes;
        std::size_t pictures; // 0: refused
    };
    // A file is either one bare page of 4000 bytes or a whole number of 4002-byte records, a page
    // followed by its cursor row and column. 8002 bytes is refused because a bare page may not
    // follow a record.
    for (const size_case c : {size_case{4000, 1}, size_case{4002, 1}, size_case{3 * 4002, 3}, size_case{0, 0},
                              size_case{4001, 0}, size_case{4002 + 4000, 0}}) {
        std::string bytes(c.bytes, '\x11');
        if (c.bytes >= 4002) {
            bytes[4000] = 24; // the first record's cursor
            bytes[4001] = 79;
        }
        write(bytes);
        std::vector<page_picture> pictures;
        std::string error;
        EXPECT_EQ(read_records(path, pictures, error), c.pictures > 0) << c.bytes;
        EXPECT_EQ(pictures.size(), c.pictures) << c.bytes;
        if (c.pictures == 0) {
            // A refusal has to name the size found, so the message is searched for the number
            // itself.
            EXPECT_NE(error.find(std::to_string(c.bytes) + " bytes"), std::string::npos) << error;
        } else {
            // A bare page carries no cursor bytes, and its cursor reads as 0, 0.
            EXPECT_EQ(pictures[0].cursor_row, c.bytes == 4000 ? 0 : 24) << c.bytes;
            EXPECT_EQ(pictures[0].cursor_col, c.bytes == 4000 ? 0 : 79) << c.bytes;
        }
    }
}

TEST_F(shot_files, RecordsReadOnlyWhereAsked)
{
    // Three records, the cursor's row telling them apart.
    std::string bytes(3 * 4002, '\x11');
    // The row bytes are at 4000, 8002 and 12004 and hold 10, 11 and 12.
    for (int k = 0; k < 3; ++k)
        bytes[k * 4002 + 4000] = static_cast<char>(10 + k);
    write(bytes);
    struct range_case {
        std::size_t first, count;
        std::vector<int> rows; // the cursor rows read
    };
    // A count past the end is cut to what exists: 5 records from record 1 give two. Starting right
    // at the end, or asking for none, succeeds with no pictures, and the total still counts the
    // whole file.
    const range_case cases[] = {{0, 0, {}}, {1, 5, {11, 12}}, {2, 1, {12}}, {3, 1, {}}, {0, 3, {10, 11, 12}}};
    for (const range_case& c : cases) {
        std::vector<page_picture> pictures;
        std::size_t total = 0;
        std::string error;
        ASSERT_TRUE(read_records(path, c.first, c.count, pictures, total, error)) << error;
        EXPECT_EQ(total, 3u);
        std::vector<int> rows;
        for (const page_picture& p : pictures)
            rows.push_back(p.cursor_row);
        EXPECT_EQ(rows, c.rows) << c.first << " + " << c.count;
    }
    // The call with a range takes a bare page too, as one record of one, and refuses 4001 bytes
    // below.
    write(bytes.substr(0, 4000));
    std::vector<page_picture> pictures;
    std::size_t total = 0;
    std::string error;
    ASSERT_TRUE(read_records(path, 0, 1, pictures, total, error)) << error;
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(total, 1u);
    EXPECT_EQ(pictures[0].cursor_row, 0);
    EXPECT_EQ(pictures[0].cells[3999], 0x11);
    write(bytes.substr(0, 4001));
    EXPECT_FALSE(read_records(path, 0, 1, pictures, total, error));
    EXPECT_NE(error.find("holds 4001 bytes"), std::string::npos) << error;
}

// Expands each palette index to its three colour bytes, the form read_png and read_gif return. A
// file may therefore number its colours differently from the image and still match.
std::vector<std::uint8_t> as_rgb(const indexed_image& image)
{
    std::vector<std::uint8_t> out;
    for (const std::uint8_t index : image.pixels)
        out.insert(out.end(), image.palette[index].begin(), image.palette[index].end());
    return out;
}

TEST_F(shot_files, PngHoldsThePixelsDrawn)
{
    page_picture page = blank_page(0x1F);
    // One cell in other colours puts more than the page's own two into the file.
    put(page, 12, 40, 0x01, 0x4E);
    const indexed_image image = draw_page(test_font(), page, {});
    std::string error;
    ASSERT_TRUE(write_png(path + ".png", image, error)) << error;
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    ASSERT_TRUE(read_png(path + ".png", width, height, pixels, error)) << error;
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 400);
    EXPECT_TRUE(pixels == as_rgb(image));
    EXPECT_FALSE(write_png("/nonexistent/dir/x.png", image, error));
}

TEST_F(shot_files, GifFramesFollowTheClockAndShowEachPicture)
{
    page_picture first = blank_page(), second = blank_page(), third = blank_page();
    put(first, 0, 0, 'A', 0x07);
    put(second, 0, 0, 'B', 0x07); // shows 5 ms after the first: takes its place
    put(third, 24, 79, 'C', 0x4F);
    // The third page comes twice, and its second showing still makes a frame of its own: equal
    // neighbours are not merged.
    const std::vector<timed_picture> pictures = {{first, 0.0}, {second, 0.005}, {third, 0.5}, {third, 0.8}};
    std::string error;
    ASSERT_TRUE(write_gif(path + ".gif", test_font(), pictures, 1.234, {}, error)) << error;
    int width = 0, height = 0;
    std::vector<decoded_frame> frames;
    ASSERT_TRUE(read_gif(path + ".gif", width, height, frames, error)) << error;
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 400);
    // Hundredths of a second. The second page holds the screen from 0 to 0.5 s (50), the third to
    // 0.8 s (30) and again to the end, 1.234 s, taken as 123 hundredths (43).
    const int delays[] = {50, 30, 43};
    const page_picture* shown[] = {&second, &third, &third};
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].delay, delays[i]) << "frame " << i;
        EXPECT_TRUE(frames[i].rgb_pixels == as_rgb(draw_page(test_font(), *shown[i], {}))) << "frame " << i;
    }
    // With no pictures there is nothing to show, and the call must fail.
    EXPECT_FALSE(write_gif(path + ".gif", test_font(), {}, 1.0, {}, error));
}

TEST_F(shot_files, GifTimesPastWhereHundredthsFitAnInt)
{
    // 21,474,836.48 s is 2^31 hundredths.  A GIF frame shows for at most
    // 655.35 s: a picture shown longer keeps the screen that long.
    page_picture first = blank_page(), second = blank_page(), third = blank_page();
    put(first, 0, 0, 'A', 0x07);
    put(second, 0, 0, 'B', 0x07);
    put(third, 0, 0, 'C', 0x07);
    // The second time is one hundredth more than a 32-bit int can hold, so times must be counted
    // in a wider type.
    const std::vector<timed_picture> pictures = {{first, 0.0}, {second, 21474836.48}, {third, 21474836.51}};
    std::string error;
    ASSERT_TRUE(write_gif(path + ".gif", test_font(), pictures, 21474838.51, {}, error)) << error;
    int width = 0, height = 0;
    std::vector<decoded_frame> frames;
    ASSERT_TRUE(read_gif(path + ".gif", width, height, frames, error)) << error;
    ASSERT_EQ(frames.size(), 3u);
    // The first delay is cut to the 16-bit limit. The others come from the differences of the
    // large times, 0.03 s and 2 s, and must not suffer from the cut before them.
    const int delays[] = {65535, 3, 200};
    const page_picture* shown[] = {&first, &second, &third};
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].delay, delays[i]) << "frame " << i;
        EXPECT_TRUE(frames[i].rgb_pixels == as_rgb(draw_page(test_font(), *shown[i], {}))) << "frame " << i;
    }
}

TEST(ShotFont, NotAFontIsRefused)
{
    pc_font f;
    std::string error;
    EXPECT_FALSE(load_font("/nonexistent.ttf", f, error));
    // The message must name the path that could not be loaded.
    EXPECT_NE(error.find("/nonexistent.ttf"), std::string::npos);
}

} // namespace
