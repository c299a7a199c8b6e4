// fuzz/shot_fuzz.cpp -- tesseline-shot on any file: told for a recording or
// page records, read in or refused in one line, and drawn into a PNG or GIF
// file that reads back as drawn; what it keeps of a recording for one
// picture or a stretch is what would be picked from all its pictures.
// SPDX-License-Identifier: MIT

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "fuzz/fuzz.h"
#include "tools/shot/shot.h"

namespace tesseline::fuzzing {
namespace {

using namespace tesseline::shot;

// Pictures drawn into one animation at most: enough for every kind of change
// between frames, few enough to keep a run short.
constexpr std::size_t most_frames = 8;

std::string folder;

const pc_font& font()
{
    static const pc_font loaded = [] {
        pc_font f;
        std::string error;
        if (!load_font(TESSELINE_SHOT_FONT, f, error))
            fail(error);
        return f;
    }();
    return loaded;
}

bool same_picture(const page_picture& a, const page_picture& b)
{
    return a.cells == b.cells && a.cursor_row == b.cursor_row && a.cursor_col == b.cursor_col &&
           a.cursor_shown == b.cursor_shown;
}

std::vector<std::uint8_t> as_rgb(const indexed_image& image)
{
    std::vector<std::uint8_t> out(image.pixels.size() * 3);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const rgb& colour = image.palette[image.pixels[i]];
        out[i * 3] = colour[0];
        out[i * 3 + 1] = colour[1];
        out[i * 3 + 2] = colour[2];
    }
    return out;
}

// A refusal is one line naming the file.
void check_refusal(const std::string& error, const std::string& name)
{
    check(error.rfind(name, 0) == 0 || error.rfind("cannot", 0) == 0, "a refusal names the file");
    check(error.find('\n') == std::string::npos, "a refusal is one line");
}

bool read(const std::string& bytes, bool top_left, const recording_stretch& stretch,
          std::vector<timed_picture>& pictures)
{
    std::istringstream in(bytes);
    double last = 0;
    std::string error;
    const bool ok = read_recording(in, "f.cast", top_left, pictures, last, error, stretch);
    if (!ok)
        check_refusal(error, "f.cast");
    return ok;
}

// A recording read whole, then for one picture and for a stretch: the
// pictures kept are those picked from the whole.
bool recording_pictures(const std::string& bytes, bool top_left, std::uint8_t choice, std::vector<timed_picture>& all)
{
    if (!read(bytes, top_left, {}, all))
        return false;
    check(!all.empty(), "a recording read has a picture");
    bool in_order = true;
    for (std::size_t k = 0; k < all.size(); ++k) {
        check(std::isfinite(all[k].seconds) && all[k].seconds >= 0, "time stamps are seconds from 0 on");
        if (k > 0) {
            check(!same_picture(all[k - 1].picture, all[k].picture), "each picture differs from the one before");
            in_order = in_order && all[k - 1].seconds <= all[k].seconds;
        }
    }
    std::vector<timed_picture> kept;
    constexpr double never = std::numeric_limits<double>::infinity();
    check(read(bytes, top_left, {never, never}, kept), "a recording read whole reads for its last picture");
    check(kept.size() == 1 && same_picture(kept[0].picture, all.back().picture),
          "the last picture alone is kept for it");
    if (!in_order)
        return true;
    // A time at a picture's stamp, or just after it, and a stretch from there.
    const std::size_t at_picture = choice % all.size();
    const double from = all[at_picture].seconds + (choice & 0x80 ? 0.005 : 0.0);
    const double to = from + (choice >> 4 & 7) * 0.25;
    std::size_t showing = 0;
    while (showing + 1 < all.size() && all[showing + 1].seconds <= from)
        ++showing;
    check(read(bytes, top_left, {from, from}, kept), "a recording read whole reads for one picture");
    check(kept.size() == 1 && same_picture(kept[0].picture, all[showing].picture),
          "the picture showing at a time alone is kept for it");
    check(read(bytes, top_left, {from, to}, kept), "a recording read whole reads for a stretch");
    std::size_t expected = 1;
    while (showing + expected < all.size() && all[showing + expected].seconds <= to)
        ++expected;
    check(kept.size() == expected, "a stretch keeps the picture showing at its start and those in it");
    for (std::size_t k = 0; k < kept.size(); ++k)
        check(same_picture(kept[k].picture, all[showing + k].picture) && kept[k].seconds == all[showing + k].seconds,
              "a stretch keeps its pictures as they were");
    return true;
}

void draw_animation(const std::vector<timed_picture>& pictures, double hold, const draw_style& style)
{
    const std::string path = folder + "/a.gif";
    std::string error;
    if (!write_gif(path, font(), pictures, pictures.back().seconds + hold, style, error))
        fail("an animation cannot be written: " + error);
    int width = 0, height = 0;
    std::vector<decoded_frame> frames;
    if (!read_gif(path, width, height, frames, error))
        fail("an animation does not read back: " + error);
    check(width == page_cols * cell_width * style.scale && height == page_rows * cell_height * style.scale,
          "an animation is the page's size");
    check(!frames.empty() && frames.size() <= pictures.size(), "an animation has a frame for each picture at most");
    for (const decoded_frame& frame : frames)
        check(frame.delay >= 2 && frame.delay <= 65535, "a frame shows for 2 hundredths or more");
    // The frames after the first hold only what changed: together they end
    // on the last picture, whole.
    check(frames.back().rgb_pixels == as_rgb(draw_page(font(), pictures.back().picture, style)),
          "an animation ends on its last picture");
}

void draw_picture(const page_picture& picture, const draw_style& style)
{
    const std::string path = folder + "/p.png";
    const indexed_image image = draw_page(font(), picture, style);
    std::string error;
    if (!write_png(path, image, error))
        fail("a picture cannot be written: " + error);
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    if (!read_png(path, width, height, pixels, error))
        fail("a picture does not read back: " + error);
    check(width == image.width && height == image.height && pixels == as_rgb(image), "a picture reads back as drawn");
}

} // namespace
} // namespace tesseline::fuzzing

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static char name[] = "/tmp/tesseline-shot-fuzz-XXXXXX";
    if (::mkdtemp(name) == nullptr)
        std::abort();
    tesseline::fuzzing::folder = name;
    std::atexit([] {
        for (const char* file : {"/a.gif", "/p.png"})
            std::remove((tesseline::fuzzing::folder + file).c_str());
        ::rmdir(tesseline::fuzzing::folder.c_str());
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tesseline::fuzzing;
    using namespace tesseline::shot;
    if (size < 2)
        return 0;
    // The first byte: whether to draw, how and what; the second: which picture or
    // stretch of a recording; the rest: the file.
    const std::uint8_t how = data[0], choice = data[1];
    std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
    draw_style style;
    style.monochrome = how & 1;
    style.cursor = how & 2;
    // Twice the size takes four times as long: only now and then.
    style.scale = (how & 0x84) == 0x84 ? 2 : 1;
    const bool top_left = how & 8;
    const bool animation = how & 0x20;
    // Drawing and writing a file takes far longer than reading: half the
    // inputs only read, so the readers see many more.
    const bool drawn = how & 0x40;
    // Short inputs made up to whole page records, so that any cells are drawn.
    if (how & 0x10)
        bytes.resize((bytes.size() / record_size + 1) * record_size, ' ');

    std::vector<timed_picture> pictures;
    if (is_recording(bytes.substr(0, bytes.find('\n')), bytes.size())) {
        if (!recording_pictures(bytes, top_left, choice, pictures))
            return 0;
    } else {
        std::vector<page_picture> records;
        std::string error;
        if (!records_of(bytes, "f.pages", records, error)) {
            check_refusal(error, "f.pages");
            check(bytes.size() != page_size && (bytes.empty() || bytes.size() % record_size != 0),
                  "page records of a whole size are read");
            return 0;
        }
        check(records.size() == (bytes.size() == page_size ? 1 : bytes.size() / record_size),
              "a record for every 4002 bytes");
        for (std::size_t k = 0; k < records.size(); ++k)
            pictures.push_back({records[k], 0.5 * static_cast<double>(k)});
    }
    if (!drawn)
        return 0;
    if (pictures.size() > most_frames)
        pictures.resize(most_frames);
    if (animation)
        draw_animation(pictures, (choice & 15) * 0.01, style);
    else
        draw_picture(pictures[choice % pictures.size()].picture, style);
    return 0;
}
