// face/window.cpp -- the window handle: a window opened, worked on and closed
// through the C-style calls, and what the window table tells about it.
// SPDX-License-Identifier: MIT

#include "face/face.h"
#include "win/win.h"

namespace tesseline::face {

// Callers test with fits_16_bits first: the cast alone would turn 65537 into 1 and quietly name
// another place.
static std::int16_t narrow(int value) { return static_cast<std::int16_t>(value); }
static std::int16_t narrow(colour c) { return static_cast<std::int16_t>(c); }

// The codes print_window acts on: tab, line feed, form feed, carriage return.
static bool acts_in_window(int code) { return code == 9 || code == 10 || code == 12 || code == 13; }

// ---- Opening and closing --------------------------------------------------------------

// Hold the window open_window gave (id -1: stay empty), with the generation
// its slot has now.
void text_window::take(std::int16_t id) noexcept
{
    id_ = id;
    if (id >= 0)
        generation_ = window_generation[id];
}

text_window::text_window(int top, int left, int bottom, int right) noexcept
{
    if (fits_16_bits(top) && fits_16_bits(left) && fits_16_bits(bottom) && fits_16_bits(right))
        take(open_window(narrow(top), narrow(left), narrow(bottom), narrow(right)));
}

text_window::text_window(int top, int left, int bottom, int right, colour fg, colour bg) noexcept
{
    if (!fits_16_bits(top) || !fits_16_bits(left) || !fits_16_bits(bottom) || !fits_16_bits(right))
        return;
    const std::int16_t caller = current_color;
    color(narrow(fg), narrow(bg));
    take(open_window(narrow(top), narrow(left), narrow(bottom), narrow(right)));
    current_color = caller;
}

text_window::text_window(text_window&& other) noexcept : id_(other.id_), generation_(other.generation_)
{
    other.id_ = -1;
}

text_window& text_window::operator=(text_window&& other) noexcept
{
    if (this != &other) {
        close();
        id_ = other.id_;
        generation_ = other.generation_;
        other.id_ = -1;
    }
    return *this;
}

text_window::~text_window() { close(); }

// The id alone is not enough: a window closed with the C-style close_window
// frees the id for the next open_window, and only the slot's generation then
// tells that window from the one this handle opened.
bool text_window::is_open() const noexcept
{
    return id_ >= 0 && open_count > 0 && is_open_window(id_) && window_generation[id_] == generation_;
}

int text_window::id() const noexcept { return is_open() ? id_ : -1; }

int text_window::release() noexcept
{
    // Read before id_ is cleared. The window stays open, and closing it passes to the caller.
    const int held = id();
    id_ = -1;
    return held;
}

bool text_window::close() noexcept
{
    const bool open = is_open();
    if (open)
        close_window(id_);
    // Cleared even when the window was already gone, so a second close() returns false.
    id_ = -1;
    return open;
}

// ---- Working in the window ------------------------------------------------------------

bool text_window::print(std::string_view utf8) noexcept
{
    if (!is_open())
        return false;
    print_in_pieces(utf8, true, acts_in_window, [this](const char* piece) { print_window(id_, piece); });
    return true;
}

bool text_window::print(cp437_text text) noexcept
{
    if (!is_open())
        return false;
    // Nothing is replaced here: a byte 9, 10, 12 or 13 acts as a control code.
    print_in_pieces(text.bytes, false, acts_in_window, [this](const char* piece) { print_window(id_, piece); });
    return true;
}

// The window comes up first, in its own colour, so that a frame redrawn on
// the way is drawn as the window's; only the print then takes the colours.
bool text_window::print_in(std::string_view text, bool utf8, colour fg, colour bg) noexcept
{
    if (!is_open() || tesseline::activate(id_) != 0)
        return false;
    std::int16_t& attribute = window_table[id_].attribute;
    const std::int16_t kept = attribute;
    attribute = attribute_of(fg, bg);
    print_in_pieces(text, utf8, acts_in_window, [this](const char* piece) { print_window(id_, piece); });
    attribute = kept;
    return true;
}

bool text_window::print(std::string_view utf8, colour fg, colour bg) noexcept { return print_in(utf8, true, fg, bg); }

bool text_window::print(cp437_text text, colour fg, colour bg) noexcept { return print_in(text.bytes, false, fg, bg); }

// Written straight into the inside's cells on the screen, which while the
// window is on top are the window's own; its cursor is not touched.
bool text_window::write_in(int row, int col, std::string_view text, bool utf8, colour fg, colour bg) noexcept
{
    if (!is_open() || !fits_16_bits(row) || !fits_16_bits(col) || tesseline::activate(id_) != 0)
        return false;
    const window_slot& slot = window_table[id_];
    if (row >= 1 && slot.top_row + row < slot.bottom_row)
        write_codes(slot.top_row + row, slot.left_col + col, slot.left_col + 1, slot.right_col - 1,
                    attribute_of(fg, bg), text_codes{text, utf8});
    return true;
}

bool text_window::write_at(int row, int col, std::string_view utf8, colour fg, colour bg) noexcept
{
    return write_in(row, col, utf8, true, fg, bg);
}

bool text_window::write_at(int row, int col, cp437_text text, colour fg, colour bg) noexcept
{
    return write_in(row, col, text.bytes, false, fg, bg);
}

bool text_window::locate(int row, int col) noexcept
{
    if (!is_open() || !fits_16_bits(row) || !fits_16_bits(col))
        return false;
    locate_window(id_, narrow(row), narrow(col));
    return true;
}

bool text_window::scroll_up(int lines) noexcept
{
    if (!is_open() || !fits_16_bits(lines))
        return false;
    scroll_window(id_, narrow(lines), 0);
    return true;
}

bool text_window::scroll_down(int lines) noexcept
{
    if (!is_open() || !fits_16_bits(lines))
        return false;
    scroll_window(id_, narrow(lines), 1);
    return true;
}

bool text_window::clear() noexcept
{
    if (!is_open())
        return false;
    cls_window(id_);
    return true;
}

bool text_window::set_colour(colour fg, colour bg) noexcept
{
    if (!is_open())
        return false;
    color_window(id_, narrow(fg), narrow(bg));
    return true;
}

bool text_window::move(direction where) noexcept
{
    if (!is_open())
        return false;
    const rectangle before = frame();
    move_window(id_, static_cast<std::int16_t>(where));
    // Success is judged by the frame: one that has not changed gives false.
    return frame() != before;
}

// Qualified, since the plain name would find this member.
bool text_window::activate() noexcept { return is_open() && tesseline::activate(id_) == 0; }

// ---- What the table tells -------------------------------------------------------------

rectangle text_window::frame() const noexcept
{
    // Must come before the lookup: an id of -1 would index ahead of the table.
    if (!is_open())
        return {};
    const window_slot& slot = window_table[id_];
    return {slot.top_row, slot.left_col, slot.bottom_row, slot.right_col};
}

position text_window::cursor() const noexcept
{
    if (!is_open())
        return {};
    const window_slot& slot = window_table[id_];
    return {slot.cursor_row, slot.cursor_col};
}

bool text_window::is_on_top() const noexcept { return is_open() && top_window == id_; }

int top_window_id() noexcept { return open_count > 0 ? top_window : -1; }

int windows_open() noexcept { return open_count; }

} // namespace tesseline::face
