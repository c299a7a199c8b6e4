// prim/box.cpp -- double- and single-line frames, and the exploding box that
// grows from a rectangle's centre.
// SPDX-License-Identifier: MIT

#include "prim/prim.h"

namespace tesseline {

struct frame_glyphs {
    std::uint8_t top_left, horizontal, top_right, vertical, bottom_right, bottom_left;
};

static constexpr frame_glyphs double_line{0xC9, 0xCD, 0xBB, 0xBA, 0xBC, 0xC8};
static constexpr frame_glyphs single_line{0xDA, 0xC4, 0xBF, 0xB3, 0xD9, 0xC0};

// Eight strokes; each relies on where the one before left the cursor: h_bar
// ends just after its bar, v_bar on its last cell, which the corner overwrites.
static void frame(std::int16_t t, std::int16_t l, std::int16_t b, std::int16_t r, const frame_glyphs& g)
{
    const auto across = static_cast<std::int16_t>(r - l - 1);
    const auto down = static_cast<std::int16_t>(b - t);
    locate(t, l);
    place(g.top_left);
    h_bar(across, g.horizontal);
    place(g.top_right);
    locate(static_cast<std::int16_t>(t + 1), r);
    v_bar(down, g.vertical);
    place(g.bottom_right);
    locate(static_cast<std::int16_t>(t + 1), l);
    v_bar(down, g.vertical);
    place(g.bottom_left);
    h_bar(across, g.horizontal);
}

void box(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right)
{
    frame(top, left, bottom, right, double_line);
}

void minor_box(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right)
{
    frame(top, left, bottom, right, single_line);
}

void window(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right)
{
    // The centre, by signed division that truncates towards zero.
    const auto centre_row = static_cast<std::int16_t>(top + (bottom - top) / 2);
    const auto centre_col = static_cast<std::int16_t>(left + (right - left) / 2);
    // The start frame is never drawn; each side then grows to its own edge,
    // rows by one and columns by three, with no pause between frames.  The
    // sides are counted in full: the start's top and left, one before the
    // centre, would wrap round to 32767 from a centre of -32768.  From the
    // first frame on every side lies between its edges again.
    int t = centre_row - 1;
    int b = centre_row;
    int l = centre_col - 1;
    int r = centre_col;
    while (t > top || b < bottom || l > left || r < right) {
        t = t > top ? t - 1 : top;
        b = b < bottom ? b + 1 : bottom;
        l = l - 3 > left ? l - 3 : left;
        r = r + 3 < right ? r + 3 : right;
        box(static_cast<std::int16_t>(t), static_cast<std::int16_t>(l), static_cast<std::int16_t>(b),
            static_cast<std::int16_t>(r));
        scroll(static_cast<std::int16_t>(t + 1), static_cast<std::int16_t>(l + 1), static_cast<std::int16_t>(b - 1),
               static_cast<std::int16_t>(r - 1), 0, 0);
    }
}

} // namespace tesseline
