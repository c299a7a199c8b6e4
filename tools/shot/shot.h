// tools/shot/shot.h -- tesseline-shot: page records and recordings drawn as
// the old monitor showed them, to PNG pictures and animated GIFs.
// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

struct GifFileType; // giflib's, for an animation being written

namespace tesseline::shot {

constexpr int page_rows = 25;
constexpr int page_cols = 80;
constexpr int page_size = page_rows * page_cols * 2;
constexpr int record_size = page_size + 2;
// The 8 x 16 character box of the adapter's ROM font: 640 x 400 for the page.
constexpr int cell_width = 8;
constexpr int cell_height = 16;

// ---- Pages ---------------------------------------------------------------------
// One screen: the 4000-byte page, and the hardware cursor (0-based; a row or
// column off the page is a cursor that is not seen).
struct page_picture {
    std::array<std::uint8_t, page_size> cells{};
    int cursor_row = 0;
    int cursor_col = 0;
    bool cursor_shown = true;
};

// The pictures of a file of page records: 4002 bytes each (page, cursor row,
// cursor column), or a lone 4000-byte page with the cursor at 0, 0.  False,
// with error set, for a file that cannot be read or has another size.
bool read_records(const std::string& path, std::vector<page_picture>& pictures, std::string& error);
// Only the records [first, first + count) of such a file (fewer where it
// ends sooner), with the number it holds in all: a long dump is never
// read whole.
bool read_records(const std::string& path, std::size_t first, std::size_t count, std::vector<page_picture>& pictures,
                  std::size_t& total, std::string& error);
// The pictures of the bytes of such a file; name is the file's, for the error.
bool records_of(std::string_view bytes, const std::string& name, std::vector<page_picture>& pictures,
                std::string& error);

// ---- Font --------------------------------------------------------------------------
// The 256 glyphs of code page 437, 16 rows of 8 pixels each (bit 7 the leftmost).
struct pc_font {
    std::array<std::array<std::uint8_t, cell_height>, 256> rows{};
};

// Rasterises the glyphs from a TrueType PC font (outlines on an 8 x 16 pixel
// grid, 16 pixels to the em) at their native size, without smoothing.
// Codes 0x00, 0x20 and 0xFF are blanks.  False, with error set, when the
// file is not such a font or lacks a glyph.
bool load_font(const std::string& path, pc_font& font, std::string& error);

// ---- Drawing ------------------------------------------------------------------------
using rgb = std::array<std::uint8_t, 3>;

// A picture as palette indices, with the palette it was drawn in.
struct indexed_image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // width * height, row by row
    std::array<rgb, 16> palette{};
};

struct draw_style {
    bool monochrome = false; // the monochrome adapter's attributes and green screen
    bool cursor = false;     // draw the hardware cursor where it is shown
    int scale = 1;           // each pixel as scale x scale
};

// The colour adapter's 16 colours, or the monochrome screen's (index 0 black,
// 7 normal, 15 intense green; the others black).
std::array<rgb, 16> adapter_palette(bool monochrome);

// The cell the picture's cursor shows in, false when it shows in none (hidden,
// or off the page).  The adapter shows its cursor at the linear address row x
// 80 + column: a cursor left at column 81 after a full row shows at the start
// of the next row, one past the last cell nowhere.
bool cursor_cell(const page_picture& picture, int& row, int& col);

// Draws the whole page, blinking cells in their "on" phase.
indexed_image draw_page(const pc_font& font, const page_picture& picture, const draw_style& style);
// Draws only the cells of rows [row0, row1) and columns [col0, col1) into an
// image of the whole page drawn before.
void draw_cells(const pc_font& font, const page_picture& picture, const draw_style& style, int row0, int row1, int col0,
                int col1, indexed_image& image);

// ---- Files -------------------------------------------------------------------------------
// The image as a PNG file (8-bit palette).  False, with error set, on failure.
bool write_png(const std::string& path, const indexed_image& image, std::string& error);
// A PNG file as RGB pixels (width * height * 3 bytes).
bool read_png(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& rgb_pixels,
              std::string& error);

// A picture of an animation and the adapter time, in seconds, from which it shows.
struct timed_picture {
    page_picture picture;
    double seconds = 0;
};

// Writes the pictures as a looping GIF animation, each shown from its time
// to the next one's and the last until end_seconds.  Times are kept on a
// grid of hundredths of a second; a picture shown for less than 2 of them is
// replaced by the one after it, since viewers slow shorter frames down.
// A GIF frame shows for at most 655.35 s: a picture shown longer holds the
// screen that long, and the next one follows.
// Each frame after the first holds only the cells that changed.
bool write_gif(const std::string& path, const pc_font& font, const std::vector<timed_picture>& pictures,
               double end_seconds, const draw_style& style, std::string& error);

// The same animation written as its pictures come, holding only the last
// frame written and the picture waiting for the next: gif_start, gif_add
// for each picture in the order of their times, then gif_finish with the
// time the last one shows until.  The file is made at the first frame;
// gif_finish closes it, false with error set when it could not be made or
// written, or no picture came.
struct gif_animation {
    std::string path;
    const pc_font* font = nullptr;
    draw_style style;
    ::GifFileType* gif = nullptr; // open from the first frame on
    bool ok = true;               // every write so far succeeded
    bool failed = false;          // the file could not be made (error says why)
    std::string error;
    indexed_image image;            // the page as the frames so far have drawn it
    page_picture before;            // the picture of the last frame
    page_picture waiting;           // the picture whose frame waits for the next
    std::int64_t waiting_start = 0; // in hundredths
    bool has_waiting = false;
};
void gif_start(gif_animation& out, const std::string& path, const pc_font& font, const draw_style& style);
void gif_add(gif_animation& out, const page_picture& picture, double seconds);
bool gif_finish(gif_animation& out, double end_seconds, std::string& error);

// A GIF decoded frame by frame: each frame the whole picture as it then
// stands (RGB), with its delay in hundredths of a second.
struct decoded_frame {
    std::vector<std::uint8_t> rgb_pixels;
    int delay = 0;
};
bool read_gif(const std::string& path, int& width, int& height, std::vector<decoded_frame>& frames, std::string& error);

// ---- Recordings -------------------------------------------------------------------
// A terminal that understands what the terminal host sends (cursor moves,
// erases, repeats, rectangle copies, insertions, deletions, the pen in 16,
// 256 or 24-bit colour, UTF-8 glyphs), cell by cell as code page 437 codes
// with the adapter attribute the pen stands for.
struct terminal_cell {
    std::uint8_t code = 0x20;
    std::uint8_t attribute = 0x07;
};

struct terminal_state {
    int width = page_cols;
    int height = page_rows;
    std::vector<terminal_cell> cells;
    int row = 0, col = 0;
    bool wrap_pending = false;
    bool autowrap = true;
    bool cursor_shown = true;
    int saved_row = 0, saved_col = 0;
    int region_top = 0, region_bottom = -1; // the scroll region (bottom -1: the whole screen)
    // The pen: palette indices (-1: the terminal's default), blink, underline.
    int fg = -1, bg = -1;
    bool blink = false, underline = false;
    // Bold (1, until 22 or a reset) shows a foreground of 30-37, or the
    // default one, in its bright half, as the Linux console and xterm do.
    bool bold = false, fg_plain = false;
    std::uint8_t last_code = 0x20; // the glyph a repeat repeats
    // The parser: the bytes of an escape sequence or a UTF-8 character not yet whole.
    std::string pending;
    bool synchronized = false; // inside a synchronized picture
};

void terminal_reset(terminal_state& term, int width, int height);

// The cells' side of the terminal (terminal_cells.cpp), for the parser
// (terminal.cpp): the code of a glyph ('?' for one outside code page 437),
// the pen from SGR parameters, a cell, and what the sequences do to cells.
std::uint8_t code_of_glyph(std::uint32_t code_point);
void set_pen(terminal_state& term, const std::vector<int>& parameters);
terminal_cell& cell_at(terminal_state& term, int row, int col);
void erase_cells(terminal_state& term, int row, int col0, int col1); // [col0, col1) in the pen's background
void put_glyph(terminal_state& term, std::uint8_t code);
void line_feed(terminal_state& term);
void reverse_index(terminal_state& term);
void insert_lines(terminal_state& term, int n);                                // at the cursor's row; n < 0 deletes
void scroll_screen(terminal_state& term, int n);                               // the scroll region; n > 0 up
void copy_rectangle(terminal_state& term, const std::vector<int>& parameters); // DECCRA
void terminal_feed(terminal_state& term, std::string_view bytes);
// The 80 x 25 page the terminal shows, with the cursor: centred in a larger
// terminal as the host places it, or at its top left (the host's --top-left).
page_picture terminal_page(const terminal_state& term, bool top_left = false);

// Whether an input is a recording rather than page records, from its first
// line and its size in bytes.  A first line that is a JSON object naming a
// version makes it a recording; so does a first byte '{' in a file of a size
// no page records have (4000 bytes, or a multiple of 4002), as a recording
// whose header is broken.  Page records may well start with '{': a brace in
// the top left cell.
bool is_recording(std::string_view first_line, std::uintmax_t size);
// The same for a file; false when it cannot be read (its reader says why).
bool is_recording(const std::string& path);

// Which pictures of a recording an output needs: the one already showing at
// `from` (the first, when none is stamped that early), then each stamped
// after it up to `to`.  The picture at a time T: from = to = T; the last
// picture: both infinite.  The defaults keep every picture.
struct recording_stretch {
    double from = -std::numeric_limits<double>::infinity();
    double to = std::numeric_limits<double>::infinity();
};

// The largest terminal a recording may have been made in, either way.
constexpr long most_recording_cells = 1000;

// An asciicast v2 recording's pictures in the stretch: the page after each
// output event, where it differs from the one before, stamped with the
// event's time; a synchronized picture counts only when it is whole.
// last_seconds is the latest time stamp of all.  False, with error set
// (naming the file and line), for a file that is not such a recording: no
// version 2 header with a width and height from 1 to most_recording_cells,
// an event that is not [seconds, "type", "data"] with seconds finite and not
// negative, or no output at all.
bool read_recording(const std::string& path, bool top_left, std::vector<timed_picture>& pictures, double& last_seconds,
                    std::string& error, const recording_stretch& stretch = {});
// The same, reading the recording from in; name is the file's, for the error.
bool read_recording(std::istream& in, const std::string& name, bool top_left, std::vector<timed_picture>& pictures,
                    double& last_seconds, std::string& error, const recording_stretch& stretch = {});
// The same, each picture given to each as it comes, with its time stamp,
// in the file's order; none is kept.
using picture_sink = std::function<void(const page_picture& picture, double seconds)>;
bool read_recording(const std::string& path, bool top_left, const picture_sink& each, double& last_seconds,
                    std::string& error);
bool read_recording(std::istream& in, const std::string& name, bool top_left, const picture_sink& each,
                    double& last_seconds, std::string& error);

} // namespace tesseline::shot
