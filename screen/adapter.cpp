// screen/adapter.cpp -- the adapter's state (cursor, mode, display enable), the
// six video services over the page in display memory, the display segment and
// the rectangle save and restore, which copies display memory directly.
// SPDX-License-Identifier: MIT

#include "screen/screen.h"
#include "sys/sys.h"

namespace tesseline {

// ---- The adapter's state -----------------------------------------------------

static std::uint8_t cursor_row = 0;
static std::uint8_t cursor_col = 0;
// Holds 3 or 7 and nothing else: set_video_mode turns every value but 7 into 3.
static int adapter_mode = 3;
// Only a flag: the services below change the page in the same way while it is false.
static bool display_enabled = true;

// The cell at 0-based row r, column c starts at byte r * 160 + c * 2, character first, attribute
// after it.
constexpr int row_bytes = screen_cols * 2;

static bool tracing = false;
static int trace_length = 0;
static video_call trace[video_trace_capacity];

static long call_count = 0;

// Every video service passes here, so this is where a checking build makes
// sure it is called from the library's one thread.
static void record(const video_call& call)
{
#ifdef TESSELINE_CHECKING
    check_library_thread();
#endif
    ++call_count;
    if (tracing && trace_length < video_trace_capacity)
        trace[trace_length++] = call;
}

// Switching off empties the trace as switching on does, so entries must be read before either
// call.
void trace_video(bool on)
{
    tracing = on;
    trace_length = 0;
}

int video_trace_length() { return trace_length; }

// The index is not checked: it must lie from 0 to video_trace_length() - 1. The reference points
// into the one trace array, which a later trace overwrites.
const video_call& video_trace_entry(int index) { return trace[index]; }

long video_call_count() { return call_count; }

static void clear_page()
{
    for (std::size_t i = 0; i < display_memory_bytes; i += 2) {
        display_memory[i] = 0x20;
        display_memory[i + 1] = 0x07;
    }
}

// A machine switched on shows a cleared text screen.
static const bool page_cleared = (clear_page(), true);

// Works on the state directly, so nothing is recorded or reported to the host; call_count keeps
// running through a reset.
void reset_screen()
{
    clear_page();
    cursor_row = 0;
    cursor_col = 0;
    adapter_mode = 3;
    display_enabled = true;
    mono_display = 0;
    trace_video(false);
    (void)page_cleared;
}

// ---- Host-facing access --------------------------------------------------------

std::uint8_t* video_page() { return display_memory; }

void read_cursor(int& row, int& col)
{
    row = cursor_row;
    col = cursor_col;
}

// Unlike video_set_cursor, this leaves no trace entry and calls no host service. Positions are cut
// to 8 bits, not checked against the screen.
void write_cursor(int row, int col)
{
    cursor_row = static_cast<std::uint8_t>(row);
    cursor_col = static_cast<std::uint8_t>(col);
}

void set_video_mode(int mode) { adapter_mode = mode == 7 ? 7 : 3; }

int video_mode() { return adapter_mode; }

bool display_is_on() { return display_enabled; }

void set_display_register(bool on) { display_enabled = on; }

// ---- Video services ---------------------------------------------------------------

void video_set_cursor(std::uint8_t row, std::uint8_t col)
{
    // Column 80 is accepted: h_bar leaves the cursor there after a bar that reaches the right
    // edge.
    cursor_row = row;
    cursor_col = col;
    record({0x02, row, col, 0, 0, 0, 0, 0, 0, 0});
    host_video_service(0x02, 0);
}

void video_read_cursor(std::uint8_t& row, std::uint8_t& col)
{
    row = cursor_row;
    col = cursor_col;
    record({0x03, row, col, 0, 0, 0, 0, 0, 0, 0});
    host_video_service(0x03, 0);
}

void video_write_char(std::uint8_t ch, std::uint8_t attribute, std::uint16_t count)
{
    // Display memory is one run of cells: a count past the row's end goes on
    // into the next rows, and stops at the end of the page.
    const long start = static_cast<long>(cursor_row) * row_bytes + cursor_col * 2;
    // Worked out in long, so a count of 65535 cannot wrap. From row 24, column 79, start is 3998;
    // a count of 3 gives 4004, cut to 4000, and one cell is written. A cursor below the page makes
    // start exceed end, and nothing is written.
    long end = start + 2L * count;
    if (end > static_cast<long>(display_memory_bytes))
        end = display_memory_bytes;
    int cells = 0;
    for (long at = start; at < end; at += 2, ++cells) {
        display_memory[at] = ch;
        display_memory[at + 1] = attribute;
    }
    // The trace keeps the count as asked for, while the host is told the cells really written.
    record({0x09, cursor_row, cursor_col, ch, attribute, count, 0, 0, 0, 0});
    host_video_service(0x09, cells);
}

static void blank_row(int row, int left, int right, std::uint8_t attribute)
{
    for (int col = left; col <= right; ++col) {
        display_memory[row * row_bytes + col * 2] = 0x20;
        display_memory[row * row_bytes + col * 2 + 1] = attribute;
    }
}

static void copy_row(int from, int to, int left, int right)
{
    // Runs to right * 2 + 1 so that the last cell's attribute byte moves too.
    for (int at = left * 2; at <= right * 2 + 1; ++at)
        display_memory[to * row_bytes + at] = display_memory[from * row_bytes + at];
}

// Scrolls by lines rows; up moves text towards the top.
static void scroll_rectangle(bool up, std::uint8_t lines, std::uint8_t attribute, int top, int left, int bottom,
                             int right)
{
    record({static_cast<std::uint8_t>(up ? 0x06 : 0x07), cursor_row, cursor_col, 0, attribute, lines,
            static_cast<std::uint8_t>(top), static_cast<std::uint8_t>(left), static_cast<std::uint8_t>(bottom),
            static_cast<std::uint8_t>(right)});
    if (bottom > screen_rows - 1)
        bottom = screen_rows - 1;
    if (right > screen_cols - 1)
        right = screen_cols - 1;
    if (top > bottom || left > right) {
        host_video_service(up ? 0x06 : 0x07, 0);
        return;
    }
    const int height = bottom - top + 1;
    const int n = (lines == 0 || lines > height) ? height : lines;
    if (up) {
        for (int row = top; row + n <= bottom; ++row)
            copy_row(row + n, row, left, right);
        for (int row = bottom - n + 1; row <= bottom; ++row)
            blank_row(row, left, right, attribute);
    } else {
        for (int row = bottom; row - n >= top; --row)
            copy_row(row - n, row, left, right);
        for (int row = top; row < top + n; ++row)
            blank_row(row, left, right, attribute);
    }
    host_video_service(up ? 0x06 : 0x07, height * (right - left + 1));
}

void video_scroll_up(std::uint8_t lines, std::uint8_t attribute, std::uint8_t top, std::uint8_t left,
                     std::uint8_t bottom, std::uint8_t right)
{
    scroll_rectangle(true, lines, attribute, top, left, bottom, right);
}

void video_scroll_down(std::uint8_t lines, std::uint8_t attribute, std::uint8_t top, std::uint8_t left,
                       std::uint8_t bottom, std::uint8_t right)
{
    scroll_rectangle(false, lines, attribute, top, left, bottom, right);
}

std::uint8_t video_state()
{
    // Counted as a service call, which video_mode() is not; save_restore causes one for each row
    // through video_segment.
    record({0x0F, cursor_row, cursor_col, 0, 0, 0, 0, 0, 0, 0});
    host_video_service(0x0F, 0);
    return static_cast<std::uint8_t>(adapter_mode);
}

// ---- The segments and the rectangle copy --------------------------------------------
// Here beside the video services, not in a file of its own, because every row
// of a rectangle asks for the mode (0Fh): in one file the service is inlined
// into the row loop, and a full-screen window's exchange makes fifty of them.

std::uint16_t video_segment()
{
    if (video_state() == 7) {
        mono_display = 1;
        return mono_segment;
    }
    mono_display = 0;
    return colour_segment;
}

std::uint16_t data_segment() { return program_segment; }

// Each row of a rectangle, from the top down: the display segment asked for
// (every row asks the video BIOS for the mode afresh, and sets mono_display
// from it), then the row's count bytes copied by copy, one of the far copies.
template <void (*copy)(std::uint16_t, std::uintptr_t, std::uint16_t, std::uintptr_t, std::uint16_t)>
static void copy_rows(long rows, std::int16_t offset, std::uint8_t* at, std::uint16_t count, std::int16_t direction)
{
    for (long row = 0; row < rows; ++row, at += count, offset = static_cast<std::int16_t>(offset + 160)) {
        const std::uint16_t segment = video_segment();
        const auto screen_offset = static_cast<std::uintptr_t>(static_cast<std::uint16_t>(offset));
        const auto buffer_offset = reinterpret_cast<std::uintptr_t>(at);
        if (direction == 0)
            copy(segment, screen_offset, data_segment(), buffer_offset, count);
        else
            copy(data_segment(), buffer_offset, segment, screen_offset, count);
    }
}

// A row of more than 64K bytes (a rectangle reaching far outside the
// screen) goes to the far copy in pieces it can count.
static void copy_wide_rows(long rows, std::int16_t offset, std::uint8_t* at, long width, std::int16_t direction)
{
    for (long row = 0; row < rows; ++row, at += width, offset = static_cast<std::int16_t>(offset + 160)) {
        const std::uint16_t segment = video_segment();
        for (long done = 0; done < width;) {
            const long piece = width - done < 0xFFFF ? width - done : 0xFFFF;
            const auto screen_offset = static_cast<std::uintptr_t>(static_cast<std::uint16_t>(offset + done));
            const auto buffer_offset = reinterpret_cast<std::uintptr_t>(at + done);
            const auto count = static_cast<std::uint16_t>(piece);
            if (direction == 0)
                far_copy(segment, screen_offset, data_segment(), buffer_offset, count);
            else
                far_copy(data_segment(), buffer_offset, segment, screen_offset, count);
            done += piece;
        }
    }
}

void save_restore(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right, std::uint8_t* buffer,
                  std::int16_t direction)
{
    // The rectangle's size is counted in full: in 16 bits a row counter would
    // wrap past 32767 and never end, and the width of an inverted rectangle
    // far enough apart would wrap to a positive one.  The caller's buffer is
    // exactly rows x width bytes, so nothing past it is ever touched.
    if (bottom < top || right < left)
        return;
    const long rows = static_cast<long>(bottom) - top + 1;
    const long width = (static_cast<long>(right) - left + 1) * 2;
    // The display offset is 16-bit, as the adapter's are: the far copy wraps
    // it at 64K and drops every byte that falls outside the page.
    const auto offset = static_cast<std::int16_t>((top - 1) * 160 + (left - 1) * 2);
    if (width > 0xFFFF) {
        copy_wide_rows(rows, offset, buffer, width, direction);
        return;
    }
    const auto count = static_cast<std::uint16_t>(width);
    // A rectangle on the screen with a buffer apart from display memory, as
    // every window's is: what the far copy would check at each row (inside
    // the page, no wrap, nothing overlapping) holds for all of them, so it is
    // checked here once.
    const auto first = reinterpret_cast<std::uintptr_t>(buffer);
    const auto page = reinterpret_cast<std::uintptr_t>(display_memory);
    const bool on_screen = top >= 1 && bottom <= screen_rows && left >= 1 && right <= screen_cols;
    const bool apart = first >= page + display_memory_bytes || page >= first + rows * width;
    if (on_screen && apart)
        copy_rows<far_copy_checked>(rows, offset, buffer, count, direction);
    else
        copy_rows<far_copy>(rows, offset, buffer, count, direction);
}

} // namespace tesseline
