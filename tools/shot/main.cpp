// tools/shot/main.cpp -- tesseline-shot's command line: which pictures of a
// records file or a recording to draw, how, and into which file.
// SPDX-License-Identifier: MIT

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <tesseline/version.h>

#include "tools/shot/shot.h"

using namespace tesseline::shot;

// Turns a command line into one drawn file. parse() fills a shot_options, then main() reads the
// input, picks the pictures and the time from which each one shows, loads the font and hands
// everything to the PNG or GIF writer. The input's first byte decides between a recording and page
// records, and the output's ending between one picture and an animation. The four combinations
// meet in a single vector of timed pictures, which is why the font and the writers come last.
static const char usage_text[] =
    "usage: tesseline-shot [options] INPUT OUTPUT\n"
    "Draws the 80 x 25 screen as the old monitor showed it.  INPUT is a file of\n"
    "4002-byte page records (--dump-pages, --dump-frames, --initial-page; a lone\n"
    "4000-byte page has its cursor at 0,0) or an asciicast recording (--record).\n"
    "OUTPUT ends in .png (one picture) or .gif (an animation).\n"
    "  --page N            of records: the one to draw, from 1; negative counts from the end (default 1)\n"
    "  --at SECONDS        of a recording: the picture shown at that adapter time (default: the last)\n"
    "  --first N, --last N of records: the run an animation shows (default: all)\n"
    "  --delay SECONDS     of records: how long each shows in an animation (default 0.5)\n"
    "  --from SECONDS, --to SECONDS\n"
    "                      of a recording: the stretch of adapter time an animation shows\n"
    "  --hold SECONDS      how long an animation's last picture stays (default 2)\n"
    "  --adapter cga|mda   the colour monitor (default) or the monochrome one\n"
    "  --cursor            draw the hardware cursor\n"
    "  --top-left          of a recording in a larger terminal: the page was at its top left, not centred\n"
    "  --scale N           each pixel as N x N, 1 to 8 (default 1: 640 x 400)\n"
    "  --font FILE         a TrueType PC font of 8 x 16 glyphs (default " TESSELINE_SHOT_FONT ")\n"
    "  --help, --version\n";

// Returns 2 so that a caller can report and leave in one statement. parse() hands that status on
// to main(), which ends with it.
static int bad(const std::string& what, bool with_usage = false)
{
    std::fprintf(stderr, "tesseline-shot: %s\n", what.c_str());
    if (with_usage)
        std::fputs(usage_text, stderr);
    return 2;
}

static bool ends_with(const std::string& s, const char* tail)
{
    const std::size_t n = std::strlen(tail);
    // The size test comes first because s.size() - n would wrap around for a name shorter than the
    // ending.
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

static bool to_number(const std::string& text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // An empty text needs its own test, since strtod then stops at once on the terminating zero
    // and would look successful. A number too large for a double comes back infinite and is
    // refused by isfinite, as is a typed "nan".
    return !text.empty() && *end == '\0' && std::isfinite(value);
}

static bool to_integer(const std::string& text, long& value)
{
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old value would make a
    // good number look out of range.
    errno = 0;
    value = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && *end == '\0' && errno == 0;
}

namespace {
struct shot_options {
    std::string input, output, font = TESSELINE_SHOT_FONT;
    // A last of -1 means up to the final record. It cannot be typed, because parse() refuses
    // negative values for --last.
    long page = 1, first = 1, last = -1;
    double at = -1, from = 0, to = -1, delay = 0.5, hold = 2;
    // The has_ flags tell a time that was given from one left out; the default is the recording's
    // own last time, known only once it has been read.
    bool has_at = false, has_to = false, top_left = false;
    draw_style style;
};
} // namespace

// Returns -1 to go on, or the status to end with.
static int parse(int argc, char** argv, shot_options& o)
{
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            std::fputs(usage_text, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("tesseline-shot %s\n", tesseline::version_string);
            return 0;
        }
        if (arg == "--cursor" || arg == "--top-left") {
            (arg == "--cursor" ? o.style.cursor : o.top_left) = true;
            continue;
        }
        if (arg.size() > 1 && arg[0] == '-') {
            static const char* const valued[] = {"--page", "--at",   "--first",   "--last",  "--delay", "--from",
                                                 "--to",   "--hold", "--adapter", "--scale", "--font"};
            bool known = false;
            for (const char* name : valued)
                known = known || arg == name;
            if (!known)
                return bad("unknown option " + arg, true);
            if (i + 1 == argc)
                return bad(arg + " needs a value", true);
            const std::string value = argv[++i];
            long n = 0;
            double x = 0;
            if (arg == "--font") {
                o.font = value;
            } else if (arg == "--adapter") {
                if (value != "cga" && value != "mda")
                    return bad("--adapter takes cga or mda, not " + value);
                o.style.monochrome = value == "mda";
            } else if (arg == "--page" || arg == "--first" || arg == "--last" || arg == "--scale") {
                if (!to_integer(value, n) || n == 0 || (arg != "--page" && n < 0) || (arg == "--scale" && n > 8))
                    return bad(arg +
                               (arg == "--page" ? " takes a record number, not " : " takes a number from 1, not ") +
                               value);
                if (arg == "--page")
                    o.page = n;
                else if (arg == "--first")
                    o.first = n;
                else if (arg == "--last")
                    o.last = n;
                else
                    o.style.scale = static_cast<int>(n);
            } else {
                if (!to_number(value, x) || x < 0)
                    return bad(arg + " takes seconds (0 or more), not " + value);
                if (arg == "--at") {
                    o.at = x;
                    o.has_at = true;
                } else if (arg == "--from") {
                    o.from = x;
                } else if (arg == "--to") {
                    o.to = x;
                    o.has_to = true;
                } else if (arg == "--delay") {
                    o.delay = x;
                } else {
                    o.hold = x;
                }
            }
            continue;
        }
        files.push_back(arg);
    }
    if (files.size() != 2)
        return bad("give one INPUT and one OUTPUT file", true);
    o.input = files[0];
    o.output = files[1];
    if (!ends_with(o.output, ".png") && !ends_with(o.output, ".gif"))
        return bad("the OUTPUT file's name ends in .png or .gif: " + o.output);
    return -1;
}

// An animation of the stretch --from to --to of a recording whose last time
// stamp is last, drawn as the recording is read again: the pictures come one
// at a time into the animation, which holds only its last frame and the
// picture waiting for the next.  The status to end with.
static int animate_recording(const shot_options& o, double last)
{
    const double to = o.has_to ? o.to : last;
    if (to < o.from)
        return bad("--to comes before --from");
    std::string error;
    pc_font font;
    if (!load_font(o.font, font, error))
        return bad(error);
    gif_animation gif;
    gif_start(gif, o.output, font, o.style);
    // The picture already showing at --from starts the animation at 0: the
    // last one stamped before it, unless the next is stamped at --from
    // itself.  The first picture stamped after --to ends the stretch.
    page_picture held;
    bool has_held = false, past = false;
    const auto each = [&](const page_picture& picture, double seconds) {
        if (past)
            return;
        if (seconds > to || seconds > o.from) {
            if (has_held)
                gif_add(gif, held, 0);
            has_held = false;
        }
        if (seconds > to) {
            past = true;
        } else if (seconds < o.from) {
            held = picture;
            has_held = true;
        } else {
            has_held = false;
            gif_add(gif, picture, seconds - o.from);
        }
    };
    double again = 0;
    const bool read = read_recording(o.input, o.top_left, each, again, error);
    if (has_held)
        gif_add(gif, held, 0);
    std::string write_error;
    const bool written = gif_finish(gif, to - o.from + o.hold, write_error);
    if (!read)
        return bad(error); // the file changed since it was read through
    if (!written) {
        std::fprintf(stderr, "tesseline-shot: %s\n", write_error.c_str());
        return 1;
    }
    return 0;
}

// An animation of the records --first to --last of a file that holds total,
// each shown for --delay: read a few at a time into the animation.
static int animate_records(const shot_options& o, std::size_t total)
{
    const long count = static_cast<long>(total);
    const long last = o.last < 0 ? count : std::min(o.last, count);
    if (o.first > last)
        return bad(o.input + " holds " + std::to_string(count) + " records: none from " + std::to_string(o.first) +
                   " to " + std::to_string(last));
    std::string error;
    pc_font font;
    if (!load_font(o.font, font, error))
        return bad(error);
    gif_animation gif;
    gif_start(gif, o.output, font, o.style);
    constexpr long batch = 256;
    std::vector<page_picture> records;
    for (long k = o.first - 1; k < last; k += batch) {
        std::size_t ignored = 0;
        if (!read_records(o.input, static_cast<std::size_t>(k), static_cast<std::size_t>(std::min(batch, last - k)),
                          records, ignored, error)) {
            std::string ignored_error;
            gif_finish(gif, 0, ignored_error);
            return bad(error); // the file changed since its size was taken
        }
        for (std::size_t i = 0; i < records.size(); ++i)
            gif_add(gif, records[i], o.delay * static_cast<double>(k + static_cast<long>(i) - o.first + 1));
    }
    const double end = o.delay * static_cast<double>(last - o.first) + o.hold;
    if (!gif_finish(gif, end, error)) {
        std::fprintf(stderr, "tesseline-shot: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

int main(int argc, char** argv)
{
    shot_options o;
    if (const int status = parse(argc, argv, o); status >= 0)
        return status;
    const bool animation = ends_with(o.output, ".gif");

    // The pictures, each with the adapter time from which it shows.
    std::vector<timed_picture> pictures;
    std::string error;
    if (is_recording(o.input)) {
        // Only the picture the output shows is read in: the one at --at,
        // the last without it.  An animation reads the whole recording first,
        // to know it is sound and when it ends, keeping only its last picture.
        recording_stretch stretch;
        if (!animation && o.has_at)
            stretch.from = stretch.to = o.at;
        else
            stretch.from = stretch.to;
        double last = 0;
        if (!read_recording(o.input, o.top_left, pictures, last, error, stretch))
            return bad(error);
        if (animation)
            return animate_recording(o, last);
        // The picture shown at --at: the last one stamped no later.
        const double at = o.has_at ? o.at : last;
        std::size_t k = 0;
        while (k + 1 < pictures.size() && pictures[k + 1].seconds <= at)
            ++k;
        pictures = {pictures[k]};
    } else {
        // How many records the file holds, from its size: only the ones
        // drawn are read.
        std::vector<page_picture> records;
        std::size_t total = 0;
        if (!read_records(o.input, 0, 0, records, total, error))
            return bad(error);
        if (animation)
            return animate_records(o, total);
        const long count = static_cast<long>(total);
        const long index = o.page > 0 ? o.page - 1 : count + o.page;
        if (index < 0 || index >= count)
            return bad(o.input + " holds " + std::to_string(count) + " records: there is no record " +
                       std::to_string(o.page));
        if (!read_records(o.input, static_cast<std::size_t>(index), 1, records, total, error))
            return bad(error);
        if (records.empty())
            return bad("cannot read " + o.input + ": it is shorter than it was");
        pictures = {{records[0], 0.0}};
    }

    pc_font font;
    if (!load_font(o.font, font, error))
        return bad(error);
    if (!write_png(o.output, draw_page(font, pictures[0].picture, o.style), error)) {
        std::fprintf(stderr, "tesseline-shot: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
