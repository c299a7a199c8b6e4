// fuzz/present_fuzz.cpp -- the presenter on any run of pictures, in any style:
// its output, played on the tests' terminal model, must show every picture
// exactly, write nothing beyond it, and a picture already shown costs nothing.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz.h"
#include "host/host.h"
#include "tests/support/terminal_model.h"

namespace tesseline::fuzzing {
namespace {

present_style style_from(std::uint8_t bits)
{
    present_style style;
    style.depth = static_cast<color_depth>(bits % 3);
    style.ascii = bits & 4;
    style.blink_as_bright = bits & 8;
    style.sync = bits & 16;
    style.erase = bits & 32;
    style.repeat = static_cast<repeat_glyphs>((bits >> 6) % 3);
    return style;
}

void put(std::vector<std::uint8_t>& page, int row, int col, std::uint8_t ch, std::uint8_t attribute)
{
    if (row < 0 || row >= screen_rows || col < 0 || col >= screen_cols)
        return;
    page[static_cast<std::size_t>((row * screen_cols + col) * 2)] = ch;
    page[static_cast<std::size_t>((row * screen_cols + col) * 2 + 1)] = attribute;
}

// The changes one picture brings: filled rectangles (windows, frames, blank
// runs), cells of any code and colour, rectangles moved (a window sliding).
void edit(input& in, std::vector<std::uint8_t>& page)
{
    const int edits = 1 + in.byte() % 4;
    for (int e = 0; e < edits && in.more(); ++e) {
        const int kind = in.byte() % 3;
        const int top = in.byte() % screen_rows, left = in.byte() % screen_cols;
        const int rows = 1 + in.byte() % screen_rows, cols = 1 + in.byte() % screen_cols;
        if (kind == 0) {
            const std::uint8_t ch = in.byte(), attribute = in.byte();
            for (int r = top; r < top + rows; ++r)
                for (int c = left; c < left + cols; ++c)
                    put(page, r, c, ch, attribute);
        } else if (kind == 1) {
            for (int r = top; r < top + rows && in.more(); ++r)
                for (int c = left; c < left + cols && in.more(); ++c) {
                    const std::uint8_t ch = in.byte();
                    put(page, r, c, ch, in.byte());
                }
        } else {
            const int down = static_cast<int>(in.byte() % 5) - 2, right = static_cast<int>(in.byte() % 7) - 3;
            const std::vector<std::uint8_t> old = page;
            for (int r = top; r < std::min(top + rows, screen_rows); ++r)
                for (int c = left; c < std::min(left + cols, screen_cols); ++c) {
                    const std::size_t at = static_cast<std::size_t>((r * screen_cols + c) * 2);
                    put(page, r + down, c + right, old[at], old[at + 1]);
                }
        }
    }
}

presenter_state state;  // large: kept off the stack

} // namespace
} // namespace tesseline::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tesseline;
    using namespace tesseline::fuzzing;
    input in{data, size};
    present_style style = style_from(in.byte());
    const std::uint8_t shape = in.byte();
    const bool monochrome = shape & 1;
    testing::terminal_model term(80 + (shape >> 1) % 21, 25 + (shape >> 5) % 6);
    std::vector<std::uint8_t> page(page_bytes);
    for (std::size_t i = 0; i < page.size(); i += 2)
        page[i] = ' ', page[i + 1] = 0x07;
    presenter_forget(state);

    for (int pictures = 0; pictures < 64 && (pictures == 0 || in.more()); ++pictures) {
        const std::uint8_t what = in.byte();
        if (what % 16 == 0)
            style = style_from(in.byte());  // redrawn in the new style
        if (what % 16 == 1)
            presenter_forget(state);  // a resize or resume: the next picture clears and goes whole
        edit(in, page);
        const int row = in.byte() % 28, col = in.byte() % 84;
        std::string out;
        present_picture(state, page.data(), row, col, monochrome, style, out);
        term.feed(out);
        const std::string wrong = testing::picture_mismatch(term, page.data(), row, col, monochrome, style);
        if (!wrong.empty())
            fail("picture " + std::to_string(pictures) + ": " + wrong);
        std::string again;
        present_picture(state, page.data(), row, col, monochrome, style, again);
        check(again.empty(), "a picture the terminal shows already costs nothing");
    }
    return 0;
}
