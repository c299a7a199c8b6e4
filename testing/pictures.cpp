// testing/pictures.cpp -- the pictures of a snapshot that did not match,
// drawn by tesseline-shot's code: the expected screen, the actual one, their
// difference, and a GIF of the run's screens up to the mismatch.
// SPDX-License-Identifier: MIT

#include "testing/testing.h"

#include <algorithm>

#include "tools/shot/shot.h"

namespace tesseline::testing {

bool snapshot_pictures_built() { return true; }

static shot::page_picture picture_of(const screen_state& screen)
{
    shot::page_picture picture;
    std::copy_n(screen.page.begin(), std::min<std::size_t>(screen.page.size(), shot::page_size),
                picture.cells.begin());
    picture.cursor_row = screen.cursor_row - 1;
    picture.cursor_col = screen.cursor_col - 1;
    return picture;
}

// The actual screen's glyphs, the cells that differ white on red and the
// others dark grey on black: where to look, at a glance.
static shot::page_picture difference_of(const screen_state& expected, const screen_state& actual)
{
    shot::page_picture picture = picture_of(actual);
    picture.cursor_shown = false;
    for (int row = 1; row <= 25; ++row)
        for (int col = 1; col <= 80; ++col) {
            const bool differs = expected.glyph(row, col) != actual.glyph(row, col) ||
                                 expected.attribute(row, col) != actual.attribute(row, col);
            picture.cells[static_cast<std::size_t>(((row - 1) * 80 + col - 1) * 2 + 1)] = differs ? 0x4F : 0x08;
        }
    return picture;
}

std::string write_snapshot_pictures(const std::string& stem, const screen_state* expected,
                                    const screen_state& actual, const std::vector<screen_state>& run)
{
    static shot::pc_font font;
    static std::string font_error = "not loaded";
    if (!font_error.empty() && !shot::load_font(TESSELINE_SHOT_FONT, font, font_error))
        return "  (no pictures: " + font_error + ")\n";
    font_error.clear();

    shot::draw_style style;
    style.cursor = true;
    std::string lines, error;
    const auto png = [&](const std::string& what, const shot::page_picture& picture) {
        const std::string path = stem + "." + what + ".png";
        if (shot::write_png(path, shot::draw_page(font, picture, style), error))
            lines += "  " + what + ": " + path + "\n";
        else
            lines += "  (no " + what + " picture: " + error + ")\n";
    };
    if (expected != nullptr)
        png("expected", picture_of(*expected));
    png("actual", picture_of(actual));
    if (expected != nullptr)
        png("difference", difference_of(*expected, actual));

    // The run a second a screen, as a person pressing keys would see it.
    std::vector<shot::timed_picture> frames;
    for (const screen_state& screen : run)
        frames.push_back({picture_of(screen), static_cast<double>(frames.size())});
    if (frames.empty())
        frames.push_back({picture_of(actual), 0});
    const std::string path = stem + ".run.gif";
    if (shot::write_gif(path, font, frames, static_cast<double>(frames.size()), style, error))
        lines += "  the run: " + path + "\n";
    else
        lines += "  (no GIF of the run: " + error + ")\n";
    return lines;
}

} // namespace tesseline::testing
