// tools/shot/gif.cpp -- animations as looping GIF files through giflib:
// the first frame whole, each later one only the rectangle of cells that
// changed, timed in hundredths of a second by the adapter's clock.
// SPDX-License-Identifier: MIT

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include <gif_lib.h>

#include "tools/shot/shot.h"

namespace tesseline::shot {

// ---- Writing ------------------------------------------------------------------------

// The rectangle of cells in which two pictures differ, as [row0, row1) x
// [col0, col1); empty (row0 == row1) when they show the same.  The cursor
// counts as part of its cell.
struct cell_box {
    // The bounds start inside out, so the box is empty until the first add, whose min and max make
    // it one cell: add(3, 10) gives [3, 4) x [10, 11).
    int row0 = page_rows, row1 = 0, col0 = page_cols, col1 = 0;
    void add(int row, int col)
    {
        // A cursor read from a record can be any byte up to 255. Positions off the page are
        // ignored here, just as draw_cells draws no cursor there.
        if (row < 0 || row >= page_rows || col < 0 || col >= page_cols)
            return;
        row0 = std::min(row0, row);
        row1 = std::max(row1, row + 1);
        col0 = std::min(col0, col);
        col1 = std::max(col1, col + 1);
    }
    bool empty() const { return row0 >= row1; }
};

static cell_box changed_cells(const page_picture& a, const page_picture& b, bool cursor)
{
    cell_box box;
    for (int row = 0; row < page_rows; ++row)
        for (int col = 0; col < page_cols; ++col) {
            const int at = (row * page_cols + col) * 2;
            if (a.cells[at] != b.cells[at] || a.cells[at + 1] != b.cells[at + 1])
                box.add(row, col);
        }
    if (cursor && (a.cursor_row != b.cursor_row || a.cursor_col != b.cursor_col || a.cursor_shown != b.cursor_shown)) {
        for (const page_picture* p : {&a, &b}) {
            int row = 0, col = 0;
            if (cursor_cell(*p, row, col))
                box.add(row, col);
        }
    }
    return box;
}

// A time on the frames' grid of hundredths of a second.  Counted in 64 bits:
// 2^31 hundredths is under 250 days.  Held within a thousand years either
// way, far inside what the count and a double's exact integers reach.
static std::int64_t hundredths(double seconds)
{
    constexpr double most = 1e12;
    const double h = seconds * 100.0;
    return std::isnan(h) ? 0 : std::llround(std::clamp(h, -most, most));
}

// The most hundredths one GIF frame can show for: its delay has 16 bits.
constexpr std::int64_t longest_delay = 65535;

static void put_frame(gif_animation& out, const cell_box& box, int delay)
{
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    control.DelayTime = delay;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    out.ok = out.ok && EGifPutExtension(out.gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK;
    const int scale = out.style.scale;
    const int left = box.col0 * cell_width * scale, top = box.row0 * cell_height * scale;
    const int width = (box.col1 - box.col0) * cell_width * scale;
    const int height = (box.row1 - box.row0) * cell_height * scale;
    out.ok = out.ok && EGifPutImageDesc(out.gif, left, top, width, height, false, nullptr) == GIF_OK;
    for (int y = 0; out.ok && y < height; ++y) {
        auto* line = const_cast<GifPixelType*>(out.image.pixels.data() +
                                               static_cast<std::size_t>(top + y) * out.image.width + left);
        out.ok = EGifPutLine(out.gif, line, width) == GIF_OK;
    }
}

// The file made, with the first picture: the screen, its colours, the loop.
static bool open_animation(gif_animation& out, const page_picture& first)
{
    int gif_error = 0;
    // Opened here rather than by giflib, which would make the file private to its owner.
    const int fd = ::open(out.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        out.error = "cannot create " + out.path + ": " + std::strerror(errno);
        return false;
    }
    out.gif = EGifOpenFileHandle(fd, &gif_error);
    if (out.gif == nullptr) {
        ::close(fd);
        out.error = "cannot create " + out.path + ": " + GifErrorString(gif_error);
        return false;
    }
    EGifSetGifVersion(out.gif, true);
    out.image = draw_page(*out.font, first, out.style);
    GifColorType colours[16];
    for (int i = 0; i < 16; ++i)
        colours[i] = {out.image.palette[i][0], out.image.palette[i][1], out.image.palette[i][2]};
    ColorMapObject* map = GifMakeMapObject(16, colours);
    out.ok = map != nullptr && EGifPutScreenDesc(out.gif, out.image.width, out.image.height, 4, 0, map) == GIF_OK;
    GifFreeMapObject(map);
    // Loop for ever.
    static const GifByteType netscape[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const GifByteType loop[] = {1, 0, 0};
    out.ok = out.ok && EGifPutExtensionLeader(out.gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
             EGifPutExtensionBlock(out.gif, sizeof netscape, netscape) == GIF_OK &&
             EGifPutExtensionBlock(out.gif, sizeof loop, loop) == GIF_OK && EGifPutExtensionTrailer(out.gif) == GIF_OK;
    return true;
}

// The waiting picture written as a frame shown for delay hundredths: the
// whole page first, then only the cells that changed.
static void put_waiting(gif_animation& out, std::int64_t delay)
{
    const page_picture& picture = out.waiting;
    cell_box box{0, page_rows, 0, page_cols};
    if (out.gif == nullptr) {
        if (!open_animation(out, picture)) {
            out.failed = true;
            return;
        }
    } else {
        box = changed_cells(out.before, picture, out.style.cursor);
        // Unchanged (a picture between two the same): a one-cell frame
        // keeps the time without changing anything.
        if (box.empty())
            box = {0, 1, 0, 1};
        draw_cells(*out.font, picture, out.style, box.row0, box.row1, box.col0, box.col1, out.image);
    }
    put_frame(out, box, static_cast<int>(std::min(delay, longest_delay)));
    out.before = picture;
}

void gif_start(gif_animation& out, const std::string& path, const pc_font& font, const draw_style& style)
{
    out = gif_animation{};
    out.path = path;
    out.font = &font;
    out.style = style;
}

void gif_add(gif_animation& out, const page_picture& picture, double seconds)
{
    if (out.failed)
        return;
    // A picture waits for the next one, which tells how long it shows; one
    // that would show for less than two hundredths is replaced by the next,
    // which then starts in its place.
    const std::int64_t start = hundredths(seconds);
    if (out.has_waiting && start - out.waiting_start >= 2) {
        put_waiting(out, start - out.waiting_start);
        out.waiting_start = start;
    } else if (!out.has_waiting) {
        out.waiting_start = start;
    }
    out.waiting = picture;
    out.has_waiting = true;
}

bool gif_finish(gif_animation& out, double end_seconds, std::string& error)
{
    if (!out.failed && !out.has_waiting) {
        error = "no pictures to animate";
        return false;
    }
    if (!out.failed)
        put_waiting(out, std::max(hundredths(end_seconds), out.waiting_start + 2) - out.waiting_start);
    if (out.failed) {
        error = out.error;
        return false;
    }
    int close_error = 0;
    if (EGifCloseFile(out.gif, &close_error) != GIF_OK)
        out.ok = false;
    out.gif = nullptr;
    if (!out.ok)
        error = "cannot write " + out.path;
    return out.ok;
}

bool write_gif(const std::string& path, const pc_font& font, const std::vector<timed_picture>& pictures,
               double end_seconds, const draw_style& style, std::string& error)
{
    gif_animation out;
    gif_start(out, path, font, style);
    for (const timed_picture& p : pictures)
        gif_add(out, p.picture, p.seconds);
    return gif_finish(out, end_seconds, error);
}

// ---- Reading -------------------------------------------------------------------------

bool read_gif(const std::string& path, int& width, int& height, std::vector<decoded_frame>& frames, std::string& error)
{
    int gif_error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &gif_error);
    if (gif == nullptr) {
        error = "cannot read " + path + ": " + GifErrorString(gif_error);
        return false;
    }
    if (DGifSlurp(gif) != GIF_OK) {
        error = "cannot read " + path + ": " + GifErrorString(gif->Error);
        DGifCloseFile(gif, &gif_error);
        return false;
    }
    width = gif->SWidth;
    height = gif->SHeight;
    frames.clear();
    std::vector<std::uint8_t> canvas(static_cast<std::size_t>(width) * height * 3, 0);
    bool ok = true;
    for (int i = 0; ok && i < gif->ImageCount; ++i) {
        const SavedImage& frame = gif->SavedImages[i];
        const ColorMapObject* map = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
        const GifImageDesc& d = frame.ImageDesc;
        if (map == nullptr || d.Left < 0 || d.Top < 0 || d.Left + d.Width > width || d.Top + d.Height > height ||
            d.Interlace) {
            ok = false;
            break;
        }
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x) {
                const int index = frame.RasterBits[y * d.Width + x];
                if (index >= map->ColorCount) {
                    ok = false;
                    continue;
                }
                std::uint8_t* to = &canvas[(static_cast<std::size_t>(d.Top + y) * width + d.Left + x) * 3];
                to[0] = map->Colors[index].Red;
                to[1] = map->Colors[index].Green;
                to[2] = map->Colors[index].Blue;
            }
        GraphicsControlBlock control{};
        DGifSavedExtensionToGCB(gif, i, &control);
        frames.push_back({canvas, control.DelayTime});
    }
    DGifCloseFile(gif, &gif_error);
    if (!ok)
        error = path + ": a frame this reader does not take (outside the screen, interlaced, or no colours)";
    return ok;
}

} // namespace tesseline::shot
