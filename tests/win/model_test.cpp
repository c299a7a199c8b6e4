// tests/win/model_test.cpp -- long random runs of every window operation and of
// direct writes over the windows, checked after every step against a reference
// that keeps each window's own picture and builds the screen from the
// background up, with no cell exchange and no window operation of its own.
// SPDX-License-Identifier: MIT

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <tesseline/screen.h>
#include <tesseline/tesseline.h>

#include "tests/support/fixture.h"
#include "tests/win/window_checks.h"
#include "win/win.h"

namespace tesseline::testing {
namespace {

// ---- The reference -----------------------------------------------------------------

struct ref_window {
    bool open = false;
    int top = 0, left = 0, bottom = 0, right = 0;
    // The byte new text, blanks and frame cells are written with. Cells already in the picture
    // keep their old colour when it changes.
    std::int16_t attribute = 0;
    // Counted from the frame, so 0 is the frame's own row or column and 1 the first inside; top +
    // cursor_row is the row on the screen. It stays right when the window moves.
    int cursor_row = 0, cursor_col = 0;
    // Two bytes a cell, character then attribute, row by row. It is kept whole even where other
    // windows cover it, so the screen can be built again at any time.
    std::vector<std::uint8_t> picture;     // the window's own image, frame included
    // Cells for which frame_glyph gives 0 never become 1. A 1 lets expect_matches insist on the
    // single or double line there; text or a direct write over the frame takes that claim away.
    std::vector<std::uint8_t> frame_clean; // 1: a frame cell not written over since the frame was drawn

    int rows() const { return bottom - top + 1; }
    int cols() const { return right - left + 1; }
    bool holds(int row, int col) const { return row >= top && row <= bottom && col >= left && col <= right; }
    // A cell number: used as it is for frame_clean, doubled for picture. In a window 10 columns
    // wide, (2, 3) is cell 23, with its character at byte 46 and its attribute at 47.
    int index(int r, int c) const { return r * cols() + c; } // r, c relative to the frame
};

struct reference {
    // What shows where no window stands. Direct writes that land outside all windows change it
    // too, so it need not stay the page the run began with.
    std::vector<std::uint8_t> background;
    std::array<ref_window, 255> windows;
    // The last id is the active window, the one with the double-line frame. An id is here exactly
    // while its window is open.
    std::vector<int> order; // bottom to top
    int cursor_row = 1, cursor_col = 1;
    std::int16_t color = 7;

    // Takes the page as it is at this moment, so the pattern must be on the screen, and no window
    // open, before a reference is made.
    reference()
    {
        const std::string page = page_bytes_now();
        background.assign(page.begin(), page.end());
    }

    bool is_open(int id) const { return id >= 0 && id < 255 && windows[id].open; }
    int top() const { return order.empty() ? -1 : order.back(); }

    // Writes glyph and attribute into the window's own picture, so a colour set by color_window
    // reaches the frame at its next redraw. Frame cells that text had covered are restored and
    // count as clean again.
    void draw_frame(int id, bool double_line)
    {
        ref_window& w = windows[id];
        for (int r = 0; r < w.rows(); ++r)
            for (int c = 0; c < w.cols(); ++c) {
                const std::uint8_t glyph = frame_glyph(double_line, r, c, w.rows(), w.cols());
                if (glyph == 0)
                    continue;
                w.picture[w.index(r, c) * 2] = glyph;
                w.picture[w.index(r, c) * 2 + 1] = static_cast<std::uint8_t>(w.attribute);
                w.frame_clean[w.index(r, c)] = 1;
            }
    }

    void put_cursor_at_window(int id)
    {
        cursor_row = windows[id].top + windows[id].cursor_row;
        cursor_col = windows[id].left + windows[id].cursor_col;
    }

    // Takes the lowest free id, so a closed window's id is used again. The smallest window
    // accepted is 2 x 2, which is all frame and has no inside; scroll and print have to cope with
    // that.
    int open(int top_row, int left_col, int bottom_row, int right_col)
    {
        if (top_row < 1 || left_col < 1 || bottom_row > 25 || right_col > 80 || bottom_row <= top_row ||
            right_col <= left_col)
            return -1;
        int id = 0;
        while (id < 255 && windows[id].open)
            ++id;
        if (id == 255)
            return -1;
        if (!order.empty())
            draw_frame(top(), false);
        ref_window& w = windows[id];
        // The bounds must be set before the two vectors are sized, since rows() and cols() read
        // them. The assignment also drops what an earlier window left in this slot.
        w = ref_window{true, top_row, left_col, bottom_row, right_col, color, 1, 1, {}, {}};
        w.picture.resize(static_cast<std::size_t>(w.rows() * w.cols() * 2));
        w.frame_clean.assign(static_cast<std::size_t>(w.rows() * w.cols()), 0);
        for (std::size_t i = 0; i < w.picture.size(); i += 2) {
            w.picture[i] = 0x20;
            w.picture[i + 1] = static_cast<std::uint8_t>(color);
        }
        draw_frame(id, true);
        // Must come before locate, which calls activate: with the id not yet on top, activate
        // would take it for a lower window and, were the order empty, index windows with -1.
        order.push_back(id);
        locate(id, 1, 1);
        return id;
    }

    int close(int id)
    {
        if (!is_open(id))
            return -1;
        // Done while top() still names the old top. When a lower window is closed, the same top
        // window gets its double line back below, so its frame is still redrawn, in its present
        // colour.
        draw_frame(top(), false);
        windows[id].open = false;
        std::erase(order, id);
        if (order.empty()) {
            // With no window left the cursor goes to the screen's first cell, not to where it was
            // before the first window opened.
            cursor_row = cursor_col = 1;
            return 0;
        }
        draw_frame(top(), true);
        put_cursor_at_window(top());
        return 0;
    }

    // Raises a window, as most of the other operations do first. For the window already on top it
    // changes nothing: neither the frame is redrawn nor the screen's cursor moved, even if a
    // direct write has moved it. Callers that need the cursor in the window call locate
    // afterwards.
    int activate(int id)
    {
        if (!is_open(id))
            return -1;
        if (order.size() == 1 || id == top())
            return 0;
        draw_frame(top(), false);
        std::erase(order, id);
        order.push_back(id);
        draw_frame(id, true);
        put_cursor_at_window(id);
        return 0;
    }

    void locate(int id, int row, int col)
    {
        if (activate(id) != 0)
            return;
        ref_window& w = windows[id];
        // The far side is held inside the frame, the near side only on the screen. In a window of
        // rows 5 to 10, row 9 gives min(14, 9) = 9, a cursor_row of 4, but row 0 gives 5, the top
        // frame row. In a window two rows high bottom - 1 is the top row itself, so text there is
        // written over the frame.
        int r = std::min(w.top + row, w.bottom - 1);
        int c = std::min(w.left + col, w.right - 1);
        r = std::max(r, 1);
        c = std::max(c, 1);
        w.cursor_row = r - w.top;
        w.cursor_col = c - w.left;
        cursor_row = r;
        cursor_col = c;
    }

    void color_window(int id, int fg, int bg)
    {
        // Neither raises the window nor redraws anything. The sum lets a large foreground carry
        // into the background: fg 17 on bg 2 gives 32 + 17 = 49, that is 0x31, foreground 1 on
        // background 3.
        if (is_open(id))
            windows[id].attribute = static_cast<std::int16_t>((bg << 4) + fg);
    }

    // Rows of the inside move by lines (0 or more than the height: all of it
    // blanked), towards the top for direction 0.
    void scroll(int id, int lines, int direction)
    {
        if (activate(id) != 0)
            return;
        ref_window& w = windows[id];
        const int height = w.rows() - 2, width = w.cols() - 2;
        // A window without an inside has nothing to move, but it has been raised by now, and that
        // must show in the order and the frames.
        if (height < 1 || width < 1)
            return;
        // Only the low byte counts: 256 becomes 0 and -1 becomes 255, and both then blank the
        // whole inside, as 255 is more than any height.
        lines &= 0xFF;
        const int n = (lines == 0 || lines > height) ? height : lines;
        // The result is gathered apart from the picture, because source and target rows overlap
        // and writing in place could read rows already replaced.
        std::vector<std::uint8_t> inside(static_cast<std::size_t>(height * width * 2));
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c) {
                // The row that lands on r. With a height of 5, n of 2 and direction 0, row 0 takes
                // row 2, row 2 takes row 4, and rows 3 and 4 would need 5 and 6, so they become
                // blanks. Any direction but 0 moves the rows down.
                const int from = direction == 0 ? r + n : r - n;
                std::uint8_t* cell = &inside[static_cast<std::size_t>((r * width + c) * 2)];
                if (from >= 0 && from < height) {
                    cell[0] = w.picture[w.index(from + 1, c + 1) * 2];
                    cell[1] = w.picture[w.index(from + 1, c + 1) * 2 + 1];
                } else {
                    cell[0] = 0x20;
                    cell[1] = static_cast<std::uint8_t>(w.attribute);
                }
            }
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c) {
                w.picture[w.index(r + 1, c + 1) * 2] = inside[static_cast<std::size_t>((r * width + c) * 2)];
                w.picture[w.index(r + 1, c + 1) * 2 + 1] = inside[static_cast<std::size_t>((r * width + c) * 2 + 1)];
            }
    }

    void cls(int id)
    {
        if (!is_open(id))
            return;
        scroll(id, 0, 0);
        locate(id, 1, 1);
    }

    // Handles one character at a time, keeping the cursor relative to the window. Tab, line feed,
    // form feed and carriage return act on the cursor or the contents; other codes, control codes
    // among them, are stored as glyphs.
    void print(int id, const std::string& text)
    {
        if (!is_open(id))
            return;
        ref_window& w = windows[id];
        for (unsigned char ch : text) {
            // Brings the cursor back into range before each character. In a window two columns
            // wide a line feed sets column 1, which is the right frame, and this makes it 0 again.
            locate(id, w.cursor_row, w.cursor_col);
            const bool last_col = w.cursor_col == w.cols() - 2;
            const bool last_row = w.cursor_row == w.rows() - 2;
            if (ch == 9) {
                // A tab goes ten columns on or back to column 1 of the same row, never to the next
                // row. With 30 columns the limit is 27: from 17 it reaches 27, from 18 it returns
                // to 1.
                w.cursor_col = w.cursor_col + 10 <= w.cols() - 3 ? w.cursor_col + 10 : 1;
            } else if (ch == 10) {
                w.cursor_col = 1;
                if (last_row)
                    scroll(id, 1, 0);
                else
                    ++w.cursor_row;
            } else if (ch == 12) {
                cls(id);
            } else if (ch == 13) {
                w.cursor_col = 1;
            } else {
                const int at = w.index(w.cursor_row, w.cursor_col);
                w.picture[at * 2] = ch;
                w.picture[at * 2 + 1] = static_cast<std::uint8_t>(w.attribute);
                // The cursor can stand on a frame cell, after a locate to row or column 0 or in a
                // window without an inside; the character then replaces part of the frame.
                w.frame_clean[at] = 0;
                if (!last_col) {
                    ++w.cursor_col;
                } else if (!last_row) {
                    ++w.cursor_row;
                    w.cursor_col = 1;
                } else {
                    w.cursor_col = 1;
                    scroll(id, 1, 0);
                }
            }
        }
        // Puts the screen's cursor after the last character. For an empty text this is the one
        // step that raises the window.
        locate(id, w.cursor_row, w.cursor_col);
    }

    void move(int id, int direction)
    {
        if (activate(id) != 0)
            return;
        ref_window& w = windows[id];
        const int dr[] = {0, -1, 0, 1, 0}, dc[] = {0, 0, 1, 0, -1};
        // Directions 1 to 4 are up, right, down and left, a cell at a time and not past the
        // screen's edge. Any other value leaves this false, which also keeps it from indexing dr
        // and dc; the window is still raised and its cursor placed.
        const bool allowed = (direction == 1 && w.top > 1) || (direction == 2 && w.right < 80) ||
                             (direction == 3 && w.bottom < 25) || (direction == 4 && w.left > 1);
        if (allowed) {
            w.top += dr[direction];
            w.bottom += dr[direction];
            w.left += dc[direction];
            w.right += dc[direction];
        }
        locate(id, w.cursor_row, w.cursor_col);
    }

    // The topmost window holding the cell, or -1 for the background.
    int owner(int row, int col) const
    {
        // From the top of the stack down, so the first window that holds the cell is the one seen
        // there.
        for (auto it = order.rbegin(); it != order.rend(); ++it)
            if (windows[*it].holds(row, col))
                return *it;
        return -1;
    }

    // Whatever a direct write left on the page becomes the content of the
    // cell's owner.
    void absorb_page()
    {
        // Only what is visible can have been written, so covered parts of the pictures keep their
        // contents. Cells the write did not touch already equal the page, and copying them changes
        // nothing.
        const std::uint8_t* page = video_page();
        for (int row = 1; row <= 25; ++row)
            for (int col = 1; col <= 80; ++col) {
                const int at = (row - 1) * 160 + (col - 1) * 2;
                const int id = owner(row, col);
                std::uint8_t* cell = background.data() + at;
                if (id != -1) {
                    ref_window& w = windows[id];
                    const int i = w.index(row - w.top, col - w.left);
                    cell = &w.picture[i * 2];
                    // Compared before the copy below makes both equal. A frame cell rewritten with
                    // the very same bytes stays clean.
                    if (cell[0] != page[at] || cell[1] != page[at + 1])
                        w.frame_clean[i] = 0;
                }
                cell[0] = page[at];
                cell[1] = page[at + 1];
            }
        const auto [r, c] = cursor_1based();
        cursor_row = r;
        cursor_col = c;
    }
};

// ---- Checking the machine against the reference ------------------------------------------

bool is_frame_style(std::uint8_t glyph, bool double_line, int r, int c, int rows, int cols)
{
    return glyph == frame_glyph(double_line, r, c, rows, cols);
}

// Reads both sides and changes neither. A failed assertion returns from this function alone, so
// callers must look at HasFatalFailure before going on.
void expect_matches(const reference& ref, std::int16_t expected_color)
{
    ASSERT_TRUE(display_is_on());
    ASSERT_EQ(current_color, expected_color);
    expect_links_and_counts();
    ASSERT_EQ(stacking_order(), ref.order);
    // Each open window accounts for one live allocation, so a buffer leaked or freed too early
    // shows at the step that did it.
    ASSERT_EQ(live_allocations(), open_count);
    for (int id = 0; id < 255; ++id) {
        const window_slot& s = window_table[id];
        if ((s.in_use == 1) != ref.windows[id].open)
            FAIL() << "slot " << id << " in_use is " << s.in_use;
        if (!ref.windows[id].open)
            continue;
        const ref_window& w = ref.windows[id];
        ASSERT_EQ((std::array<int, 7>{s.top_row, s.left_col, s.bottom_row, s.right_col, s.attribute, s.cursor_row,
                                      s.cursor_col}),
                  (std::array<int, 7>{w.top, w.left, w.bottom, w.right, w.attribute, w.cursor_row, w.cursor_col}))
            << "slot " << id;
    }

    // Build the screen from the background up.  Just before a window is laid
    // on, what is built so far over its rectangle is what its save buffer must
    // hold, and every frame it covers there must be single-line.  (Plain
    // comparisons first and an assertion only on a difference: this runs
    // after every one of many thousand steps.)
    std::vector<std::uint8_t> screen = ref.background;
    // For each of the 80 x 25 cells, the last window laid on it so far, or -1 for the background.
    std::vector<int> owner(2000, -1);
    for (int id : ref.order) {
        const ref_window& w = ref.windows[id];
        const std::uint8_t* saved = window_table[id].saved_cells;
        const std::uint8_t* picture = w.picture.data();
        const int rows = w.rows(), cols = w.cols();
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                const int cell = (w.top - 1 + r) * 80 + (w.left - 1 + c);
                const int i = r * cols + c;
                std::uint8_t* built = &screen[static_cast<std::size_t>(cell * 2)];
                // Must be compared before the window's own cell is put into built, which until
                // then holds what lies beneath.
                if (saved[i * 2] != built[0] || saved[i * 2 + 1] != built[1])
                    FAIL() << "save buffer of " << id << " at " << r << "," << c << ": " << int{saved[i * 2]} << "/"
                           << int{saved[i * 2 + 1]} << " where " << int{built[0]} << "/" << int{built[1]}
                           << " lies under it";
                const int under = owner[static_cast<std::size_t>(cell)];
                if (under != -1) {
                    const ref_window& u = ref.windows[under];
                    // The same screen cell, counted from the covered window's frame: window row 2
                    // of one with top 5 is screen row 7, which is row 4 of one with top 3.
                    const int ur = w.top + r - u.top, uc = w.left + c - u.left;
                    if (u.frame_clean[u.index(ur, uc)] &&
                        !is_frame_style(saved[i * 2], false, ur, uc, u.rows(), u.cols()))
                        FAIL() << "frame of " << under << " is not single-line in the save buffer of " << id;
                }
                built[0] = picture[i * 2];
                built[1] = picture[i * 2 + 1];
                owner[static_cast<std::size_t>(cell)] = id;
            }
    }
    const std::uint8_t* page = video_page();
    for (int cell = 0; cell < 2000; ++cell) {
        if (page[cell * 2] != screen[cell * 2] || page[cell * 2 + 1] != screen[cell * 2 + 1])
            FAIL() << "cell " << cell / 80 + 1 << "," << cell % 80 + 1 << " shows " << int{page[cell * 2]} << "/"
                   << int{page[cell * 2 + 1]} << ", the reference " << int{screen[cell * 2]} << "/"
                   << int{screen[cell * 2 + 1]};
        // With all windows laid on, owner names the visible window of each cell, so a clean frame
        // must be double-line for the top window and single-line for the others.
        const int id = owner[cell];
        if (id == -1)
            continue;
        const ref_window& w = ref.windows[id];
        const int r = cell / 80 + 1 - w.top, c = cell % 80 + 1 - w.left;
        if (w.frame_clean[w.index(r, c)] && !is_frame_style(page[cell * 2], id == ref.top(), r, c, w.rows(), w.cols()))
            FAIL() << "frame of " << id << " at " << r << "," << c << " is not "
                   << (id == ref.top() ? "double" : "single") << "-line";
    }
    ASSERT_EQ(cursor_1based(), std::make_pair(ref.cursor_row, ref.cursor_col));
}

// ---- The random runs ---------------------------------------------------------------

struct run {
    // Every choice of a run comes from this one generator, so one more or one fewer pick changes
    // all the steps after it.
    std::mt19937 rng;
    reference ref;
    std::int16_t expected_color = 7;

    explicit run(unsigned seed) : rng(seed) {}

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }

    // An open window's id most of the time, now and then one that names none.
    int some_id()
    {
        // About one pick in twenty. The last of the four may happen to be an open window's id,
        // which does no harm, as both sides are given the same one.
        if (ref.order.empty() || pick(0, 19) == 0) {
            const int bad[] = {-1, 255, 1000, pick(0, 254)};
            return bad[pick(0, 3)];
        }
        return ref.order[static_cast<std::size_t>(pick(0, static_cast<int>(ref.order.size()) - 1))];
    }

    std::string some_text()
    {
        static const char alphabet[] = "abcdefghij KLMNOP 0123 \t\n\r\x01\x08\x0b\xb0\xdb\xff";
        std::string text;
        const int length = pick(0, 90);
        for (int i = 0; i < length; ++i) {
            // A form feed is kept out of the alphabet and made rare, since it wipes all that was
            // printed before it.
            if (pick(0, 150) == 0) {
                text += '\f';
                continue;
            }
            // Less 2 leaves out the literal's closing null. A null would end the text for
            // print_window, which gets a C string, while the reference would print on to the end.
            text += alphabet[pick(0, static_cast<int>(sizeof alphabet) - 2)];
        }
        return text;
    }

    // Does one operation on the machine and on the reference with the same arguments. The bounds
    // on kind are percentages: 14 in 100 steps open a window, 17 print, 16 write directly.
    void step()
    {
        const int kind = pick(0, 99);
        if (kind < 14) {
            // Open: small, large, full-screen and frame-only windows, and now
            // and then a rectangle that is refused.
            int t, l, b, r;
            switch (pick(0, 5)) {
            case 0: t = 1, l = 1, b = 25, r = 80; break;
            case 1:
                t = pick(1, 24), l = pick(1, 79);
                b = t + 1, r = std::min(80, l + pick(1, 20));
                break;
            case 2: t = pick(-2, 26), l = pick(-2, 82), b = t + pick(-1, 5), r = l + pick(-1, 10); break;
            default:
                t = pick(1, 20), l = pick(1, 70);
                b = std::min(25, t + pick(1, 12)), r = std::min(80, l + pick(1, 40));
                break;
            }
            // Keeps the stack at 41 windows or fewer. It comes before color, so a step given up
            // here has changed nothing.
            if (ref.order.size() > 40)
                return;
            color(static_cast<std::int16_t>(pick(0, 15)), static_cast<std::int16_t>(pick(0, 15)));
            expected_color = current_color;
            // The reference gives a new window this colour, so it is brought up to date just
            // before open. Elsewhere expected_color alone is followed, to show that window
            // operations leave the caller's colour as it was.
            ref.color = current_color;
            const int expected = ref.open(t, l, b, r);
            ASSERT_EQ(open_window(static_cast<std::int16_t>(t), static_cast<std::int16_t>(l),
                                  static_cast<std::int16_t>(b), static_cast<std::int16_t>(r)),
                      expected);
        } else if (kind < 24) {
            const int id = some_id();
            ASSERT_EQ(close_window(static_cast<std::int16_t>(id)), ref.close(id));
        } else if (kind < 34) {
            const int id = some_id();
            ASSERT_EQ(activate(static_cast<std::int16_t>(id)), ref.activate(id));
        } else if (kind < 40) {
            const int id = some_id(), row = pick(0, 26), col = pick(0, 82);
            ref.locate(id, row, col);
            locate_window(static_cast<std::int16_t>(id), static_cast<std::int16_t>(row),
                          static_cast<std::int16_t>(col));
        } else if (kind < 45) {
            const int id = some_id(), fg = pick(0, 17), bg = pick(0, 15);
            ref.color_window(id, fg, bg);
            color_window(static_cast<std::int16_t>(id), static_cast<std::int16_t>(fg), static_cast<std::int16_t>(bg));
        } else if (kind < 52) {
            const int id = some_id();
            // Lines go up to the height of the inside, 0 included, so both ways of blanking it all
            // come up. For an id that is not open the 3 is just some number.
            const int height = ref.is_open(id) ? std::max(0, ref.windows[id].rows() - 2) : 3;
            const int lines = pick(0, height), direction = pick(0, 1);
            ref.scroll(id, lines, direction);
            scroll_window(static_cast<std::int16_t>(id), static_cast<std::int16_t>(lines),
                          static_cast<std::int16_t>(direction));
        } else if (kind < 55) {
            const int id = some_id();
            ref.cls(id);
            cls_window(static_cast<std::int16_t>(id));
        } else if (kind < 72) {
            const int id = some_id();
            const std::string text = some_text();
            ref.print(id, text);
            print_window(static_cast<std::int16_t>(id), text.c_str());
        } else if (kind < 84) {
            const int id = some_id(), direction = pick(0, 5);
            ref.move(id, direction);
            move_window(static_cast<std::int16_t>(id), static_cast<std::int16_t>(direction));
        } else {
            direct_write();
            // The one case where the reference follows the machine instead of predicting it: what
            // the write did is taken as given, and the steps after it must preserve it.
            ref.absorb_page();
        }
    }

    // Writes over the whole screen that know nothing of windows.
    void direct_write()
    {
        color(static_cast<std::int16_t>(pick(0, 15)), static_cast<std::int16_t>(pick(0, 15)));
        expected_color = current_color;
        locate(static_cast<std::int16_t>(pick(1, 25)), static_cast<std::int16_t>(pick(1, 80)));
        switch (pick(0, 6)) {
        case 0: place(static_cast<std::int16_t>(pick(0, 255))); break;
        case 1:
            // A start of at most 40 and a count of at most 40 end at column 79 or before, so the
            // bar stays on its row.
            locate(static_cast<std::int16_t>(pick(1, 25)), static_cast<std::int16_t>(pick(1, 40)));
            h_bar(static_cast<std::int16_t>(pick(1, 40)), static_cast<std::int16_t>(pick(0, 255)));
            break;
        case 2: tesseline::printf("direct %d", pick(0, 999)); break;
        case 3: {
            const int t = pick(1, 24), l = pick(1, 79);
            scroll(static_cast<std::int16_t>(t), static_cast<std::int16_t>(l), static_cast<std::int16_t>(pick(t, 25)),
                   static_cast<std::int16_t>(pick(l, 80)), static_cast<std::int16_t>(pick(0, 3)),
                   static_cast<std::int16_t>(pick(0, 1)));
            break;
        }
        case 4: {
            const int t = pick(1, 20), l = pick(1, 70);
            box(static_cast<std::int16_t>(t), static_cast<std::int16_t>(l), static_cast<std::int16_t>(t + pick(1, 5)),
                static_cast<std::int16_t>(l + pick(1, 10)));
            break;
        }
        case 5:
            // Clearing the screen is held to one in ten of these, as it wipes out the differing
            // contents that make mistakes visible. The other times just the colour and the cursor
            // have changed.
            if (pick(0, 9) == 0)
                cls();
            break;
        default: {
            std::uint8_t* page = video_page();
            // Single bytes, so a cell may change in its character or its attribute alone.
            for (int n = pick(1, 30); n > 0; --n)
                page[pick(0, page_bytes - 1)] = static_cast<std::uint8_t>(pick(0, 255));
            break;
        }
        }
    }
};

using WindowModel = machine_test;

// One run per seed, so that the runs go side by side under ctest.
struct WindowModelRun : machine_test, ::testing::WithParamInterface<unsigned> {};

TEST_P(WindowModelRun, MatchesTheReferenceAfterEveryStep)
{
    const unsigned seed = GetParam();
    fill_pattern(seed);
    // Made after fill_pattern, because its reference copies the page when it is constructed.
    run r(seed);
    for (int i = 0; i < 2500; ++i) {
        SCOPED_TRACE(::testing::Message() << "step " << i);
        r.step();
        if (HasFatalFailure())
            return;
        expect_matches(r.ref, r.expected_color);
        if (HasFatalFailure())
            return;
    }
    // Closing what is left, in a random order, leaves the background.
    while (!r.ref.order.empty()) {
        const int id = r.ref.order[static_cast<std::size_t>(r.pick(0, static_cast<int>(r.ref.order.size()) - 1))];
        r.ref.close(id);
        ASSERT_EQ(close_window(static_cast<std::int16_t>(id)), 0);
        expect_matches(r.ref, r.expected_color);
        if (HasFatalFailure())
            return;
    }
    // Compared with the reference's background, not the first pattern, since direct writes outside
    // the windows have become part of it.
    EXPECT_EQ(page_bytes_now(), std::string(r.ref.background.begin(), r.ref.background.end()));
}

// The end of the range is left out: seeds 1 to 6, which makes 15000 steps in all.
INSTANTIATE_TEST_SUITE_P(Seeds, WindowModelRun, ::testing::Range(1u, 7u));

// Needs no reference: the page before the first open is the expected result. That holds because
// nothing here writes directly to the screen; such a write outside the windows would rightly
// remain.
TEST_F(WindowModel, OpeningAndClosingInAnyOrderGivesTheScreenBack)
{
    for (unsigned seed = 20; seed < 60; ++seed) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        reset_machine();
        fill_pattern(seed);
        locate(13, 40);
        const std::string before = page_bytes_now();
        std::mt19937 rng(seed);
        auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
        std::vector<std::int16_t> ids;
        // The first seed opens 255 windows, as many as the reference has ids for; the others stop
        // at 60 at most.
        const int count = seed == 20 ? 255 : pick(1, 60);
        for (int i = 0; i < count; ++i) {
            // Top and left stop one short of the edge, so there is room for a larger bottom and
            // right and no rectangle is refused.
            const int t = pick(1, 24), l = pick(1, 79);
            color(static_cast<std::int16_t>(pick(0, 15)), static_cast<std::int16_t>(pick(0, 7)));
            ids.push_back(open_window(static_cast<std::int16_t>(t), static_cast<std::int16_t>(l),
                                      static_cast<std::int16_t>(pick(t + 1, 25)),
                                      static_cast<std::int16_t>(pick(l + 1, 80))));
            ASSERT_NE(ids.back(), -1);
            // Window operations in between: they must all be undone too.
            const std::int16_t any = ids[static_cast<std::size_t>(pick(0, static_cast<int>(ids.size()) - 1))];
            switch (pick(0, 3)) {
            case 0: print_window(any, "some text\n\tand more"); break;
            case 1: activate(any); break;
            case 2: move_window(any, static_cast<std::int16_t>(pick(1, 4))); break;
            default: scroll_window(any, 1, static_cast<std::int16_t>(pick(0, 1))); break;
            }
        }
        // Closing in an order unrelated to the opening makes windows vanish from under others,
        // whose saved cells must then be put right for the page to come back.
        std::shuffle(ids.begin(), ids.end(), rng);
        for (std::int16_t id : ids)
            ASSERT_EQ(close_window(id), 0);
        EXPECT_EQ(page_bytes_now(), before);
        EXPECT_EQ(live_allocations(), 0);
    }
}

} // namespace
} // namespace tesseline::testing
