// tests/host/sent_bytes_test.cpp -- a fingerprint of everything the host sends
// over the whole tour, in every setting of the terminal's looks: a change of
// what reaches a terminal anywhere changes one of these hashes.
// SPDX-License-Identifier: MIT
//
// A change that is meant to change bytes updates the hashes in the same
// commit (TESSELINE_PRINT_HASHES=1 prints the table as it now stands).  The
// tour starts from a page that holds every code in every attribute, so that
// every glyph, pen and blinking cell is sent, and it puts that page back at
// its end.
//
// The axes and their values:
//   adapter         cga, mda
//   terminal style  plain; erase; erase + repeats of ASCII + shift (tmux);
//                   erase + repeats of all + copy + shift (xterm)
//   colour depth    16, 256, truecolor
//   glyphs          UTF-8, ASCII
//   blink           blinking, bright backgrounds, by the host
//   sync            off, on
//   placement       centred, top left
//   terminal size   80x25, 80x24, 80x20, 79x25, 80x19, 120x40, 200x60
// The presenter is driven over every picture of the tour with every style,
// depth and blink against each other at each size, and the glyphs, sync and
// placement in turn among them; the headless runs record the tour through the host's pacing for
// every adapter, depth, glyphs, blink and sync; the tour on a pseudo-terminal
// sends its start-up, pictures and ending at each size, for each adapter and
// under the names of the common terminals.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/host.h"
#include "tests/demo/tour_run.h"
#include "tests/host/pty_child.h"
#include "tests/support/fixture.h"

namespace tesseline {
namespace {

using namespace tesseline::testing;

// FNV-1a, 64 bits: enough to tell any change of these streams.
struct fnv {
    std::uint64_t value = 1469598103934665603ull;
    void add(const std::string& bytes)
    {
        for (const char c : bytes) {
            value ^= static_cast<unsigned char>(c);
            value *= 1099511628211ull;
        }
    }
};

std::string hex(std::uint64_t v)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

// Every code (0-255) in every attribute (0-255), shifted a cell a row so
// that each row differs; the cursor at row 12, column 40.
std::string pattern_page()
{
    std::string page(4002, '\0');
    for (int i = 0; i < 2000; ++i) {
        page[static_cast<std::size_t>(2 * i)] = static_cast<char>((i * 7) & 0xff);
        page[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>((i + i / 80) & 0xff);
    }
    page[4000] = 12;
    page[4001] = 40;
    return page;
}

const std::string& pattern_file()
{
    static const std::string path = [] {
        const std::string p = ::testing::TempDir() + "tesseline-sent-bytes-" + std::to_string(getpid()) + ".page";
        write_file(p, pattern_page());
        return p;
    }();
    return path;
}

// Compares the hashes found with those expected, printing the whole table
// when asked to or when one differs.
void check_hashes(const std::map<std::string, std::string>& found, const std::map<std::string, std::string>& expected)
{
    const bool print = std::getenv("TESSELINE_PRINT_HASHES") != nullptr;
    bool differ = found.size() != expected.size();
    for (const auto& [name, hash] : found) {
        const auto e = expected.find(name);
        if (e == expected.end() || e->second != hash) {
            ADD_FAILURE() << name << ": sent bytes hash " << hash << ", expected "
                          << (e == expected.end() ? "none" : e->second);
            differ = true;
        }
    }
    if (print || differ) {
        std::string table;
        for (const auto& [name, hash] : found)
            table += "        {\"" + name + "\", \"" + hash + "\"},\n";
        std::printf("%s", table.c_str());
    }
}

struct terminal_kind {
    const char* name;
    bool erase;
    repeat_glyphs repeat;
    bool copy, shift;
};
const terminal_kind kinds[] = {
    {"plain", false, repeat_glyphs::none, false, false},
    {"erase", true, repeat_glyphs::none, false, false},
    {"tmux", true, repeat_glyphs::ascii, false, true},
    {"xterm", true, repeat_glyphs::all, true, true},
};
struct terminal_size {
    int columns, rows;
};
const terminal_size sizes[] = {{80, 25}, {80, 24}, {80, 20}, {79, 25}, {80, 19}, {120, 40}, {200, 60}};

// Seconds, and minutes under the sanitizers: the presenter's own tests
// check its memory.
struct SentBytesSlow : machine_test {
    presenter_state state; // large: kept off the stack
};

// Every picture of the tour (pc pacing, so every step of every slide) through
// the presenter, in every setting of every axis; one hash for each adapter
// and terminal size, over all the settings in turn.
TEST_F(SentBytesSlow, PresenterOverEverySetting)
{
    std::map<std::string, std::string> found;
    for (const char* adapter : {"cga", "mda"}) {
        const tour_result tour = run_tour(
            tour_keys('Y'),
            {"--speed", "pc", "--key-delay", "0", "--adapter", adapter, "--initial-page", pattern_file()}, true);
        ASSERT_EQ(tour.status, 0) << tour.error;
        const bool mono = std::string(adapter) == "mda";
        for (const terminal_size& size : sizes) {
            fnv hash;
            // Every terminal style, depth and blink with each other; glyphs,
            // sync and placement varied in turn across those.
            int turn = 0;
            for (const terminal_kind& kind : kinds)
                for (const color_depth depth : {color_depth::ansi16, color_depth::ansi256, color_depth::truecolor})
                    for (const int blink : {0, 1, 2}) {
                        present_style style;
                        style.depth = depth;
                        style.blink_as_bright = blink == 1;
                        style.host_blink = blink == 2;
                        style.erase = kind.erase;
                        style.repeat = kind.repeat;
                        style.copy = kind.copy;
                        style.shift = kind.shift;
                        style.ascii = turn % 2 == 1;
                        style.sync = turn / 2 % 2 == 1;
                        style.top_left = (turn + turn / 4) % 4 >= 2;
                        ++turn;
                        presenter_forget(state);
                        presenter_resize(state, size.columns, size.rows);
                        std::string bytes;
                        for (std::size_t i = 0; i < tour.frames.size(); ++i) {
                            const screen_record& frame = tour.frames[i];
                            const auto* page = reinterpret_cast<const std::uint8_t*>(frame.bytes.data());
                            // The host's blink phases: a third of the pictures off.
                            present_picture(state, page, frame.cursor_row(), frame.cursor_col(), mono, style, bytes,
                                            i % 3 == 2);
                        }
                        hash.add(bytes);
                    }
            found[std::string(adapter) + " " + std::to_string(size.columns) + "x" + std::to_string(size.rows)] =
                hex(hash.value);
        }
    }
    check_hashes(found, {
                            {"cga 120x40", "fd838479f4f67a20"},
                            {"cga 200x60", "f02cb9f7e76f180c"},
                            {"cga 79x25", "14650fb0739d0383"},
                            {"cga 80x19", "14650fb0739d0383"},
                            {"cga 80x20", "defa1d0135d0c64f"},
                            {"cga 80x24", "261ae968ae513549"},
                            {"cga 80x25", "d0b88a96a7184b12"},
                            {"mda 120x40", "f4ec23e4563a72c4"},
                            {"mda 200x60", "961894c6b24a30db"},
                            {"mda 79x25", "14650fb0739d0383"},
                            {"mda 80x19", "14650fb0739d0383"},
                            {"mda 80x20", "241376f6914b45e2"},
                            {"mda 80x24", "96f5e60ebf702032"},
                            {"mda 80x25", "94d9d8d7fe39720e"},
                        });
}

// The whole tour through the host, as its recording holds what was sent: the
// pictures at pc pace, the host's blink phases at the adapter's rate.
TEST_F(SentBytesSlow, HeadlessRecordings)
{
    std::map<std::string, std::string> found;
    const std::string cast = scratch_path("tour.cast");
    for (const char* adapter : {"cga", "mda"})
        for (const char* colors : {"16", "256", "truecolor"})
            for (const char* charset : {"utf8", "ascii"})
                for (const char* blink : {"blink", "bright", "host"})
                    for (const char* sync : {"off", "on"}) {
                        const tour_result tour = run_tour(
                            tour_keys('Y'), {"--speed", "pc", "--key-delay", "0.5", "--adapter", adapter, "--colors",
                                             colors, "--charset", charset, "--blink", blink, "--sync", sync,
                                             "--initial-page", pattern_file(), "--record", cast});
                        ASSERT_EQ(tour.status, 0) << tour.error;
                        fnv hash;
                        hash.add(read_file(cast));
                        found[std::string(adapter) + " " + colors + " " + charset + " " + blink + " sync " + sync] =
                            hex(hash.value);
                    }
    std::remove(cast.c_str());
    check_hashes(found, {
                            {"cga 16 ascii blink sync off", "4c8bb1a82e6fc2b8"},
                            {"cga 16 ascii blink sync on", "cc00011a88bf0ba0"},
                            {"cga 16 ascii bright sync off", "db483e97e989087e"},
                            {"cga 16 ascii bright sync on", "890f4e5f4a7207be"},
                            {"cga 16 ascii host sync off", "fe8774a13a7debf6"},
                            {"cga 16 ascii host sync on", "9b7ca2248a0eb77e"},
                            {"cga 16 utf8 blink sync off", "3b3dfdb85a25076c"},
                            {"cga 16 utf8 blink sync on", "fdce365632165054"},
                            {"cga 16 utf8 bright sync off", "a3d07ead9b19c602"},
                            {"cga 16 utf8 bright sync on", "c091ad73d93f1c32"},
                            {"cga 16 utf8 host sync off", "8594413aae9c6fbb"},
                            {"cga 16 utf8 host sync on", "67b1497e479fbb05"},
                            {"cga 256 ascii blink sync off", "6622a68355d25b71"},
                            {"cga 256 ascii blink sync on", "d5bff42a8805ba63"},
                            {"cga 256 ascii bright sync off", "b571ec3435629932"},
                            {"cga 256 ascii bright sync on", "cbb56017fe0c6886"},
                            {"cga 256 ascii host sync off", "fd407b6676166d9d"},
                            {"cga 256 ascii host sync on", "cb9ba7f7d00a9b77"},
                            {"cga 256 utf8 blink sync off", "6e6d248409063bfb"},
                            {"cga 256 utf8 blink sync on", "6189173cb1516319"},
                            {"cga 256 utf8 bright sync off", "1994e28623c2206e"},
                            {"cga 256 utf8 bright sync on", "8bbe82a27acd68ea"},
                            {"cga 256 utf8 host sync off", "bc9884732d29255d"},
                            {"cga 256 utf8 host sync on", "36096d8c2b354de3"},
                            {"cga truecolor ascii blink sync off", "bbc2b97f8102707a"},
                            {"cga truecolor ascii blink sync on", "c5b768aa30770a32"},
                            {"cga truecolor ascii bright sync off", "4d72308eadc0e03c"},
                            {"cga truecolor ascii bright sync on", "792f5fa66b6bcb08"},
                            {"cga truecolor ascii host sync off", "3eb8d2d3860d13ae"},
                            {"cga truecolor ascii host sync on", "e0fbe333d0c9b85e"},
                            {"cga truecolor utf8 blink sync off", "c91f3ad267fddd8e"},
                            {"cga truecolor utf8 blink sync on", "2094607dc826be12"},
                            {"cga truecolor utf8 bright sync off", "a9344ef023a3d336"},
                            {"cga truecolor utf8 bright sync on", "698ef7596682bfd2"},
                            {"cga truecolor utf8 host sync off", "11dc93ac5e3e965e"},
                            {"cga truecolor utf8 host sync on", "51a579d66ea6ef0e"},
                            {"mda 16 ascii blink sync off", "e0445eb43e32e6fa"},
                            {"mda 16 ascii blink sync on", "7c95abdd79bd6808"},
                            {"mda 16 ascii bright sync off", "b05dfe4114fb263b"},
                            {"mda 16 ascii bright sync on", "aa2bccfd8e487e47"},
                            {"mda 16 ascii host sync off", "6c8a3c18c98355de"},
                            {"mda 16 ascii host sync on", "3d6c4d7215b96ace"},
                            {"mda 16 utf8 blink sync off", "b3acd6f2935d63ea"},
                            {"mda 16 utf8 blink sync on", "7c85154395040220"},
                            {"mda 16 utf8 bright sync off", "4d925b542998a086"},
                            {"mda 16 utf8 bright sync on", "64b72420934f4c50"},
                            {"mda 16 utf8 host sync off", "a0a77deb28fc9522"},
                            {"mda 16 utf8 host sync on", "211cac65c2cb7c66"},
                            {"mda 256 ascii blink sync off", "e5157f231e63cb23"},
                            {"mda 256 ascii blink sync on", "4a31f63b7f078bc3"},
                            {"mda 256 ascii bright sync off", "2fa781dd9fa2f500"},
                            {"mda 256 ascii bright sync on", "35e1e9dabb33e3e6"},
                            {"mda 256 ascii host sync off", "59b57b4fade26e3b"},
                            {"mda 256 ascii host sync on", "22e224f36232074d"},
                            {"mda 256 utf8 blink sync off", "44e3257768c5c41b"},
                            {"mda 256 utf8 blink sync on", "3924b3f98bdd52c7"},
                            {"mda 256 utf8 bright sync off", "12acbfd349f028ba"},
                            {"mda 256 utf8 bright sync on", "643809e4a8247ea8"},
                            {"mda 256 utf8 host sync off", "de1949bf655b1de7"},
                            {"mda 256 utf8 host sync on", "9ff24446d3fd37b9"},
                            {"mda truecolor ascii blink sync off", "c81532431be6c3c5"},
                            {"mda truecolor ascii blink sync on", "4d8d4aef791715b9"},
                            {"mda truecolor ascii bright sync off", "928a44c9c944705a"},
                            {"mda truecolor ascii bright sync on", "4c39d3532ae12b14"},
                            {"mda truecolor ascii host sync off", "68b516a24b57d178"},
                            {"mda truecolor ascii host sync on", "b95d46538c5271a4"},
                            {"mda truecolor utf8 blink sync off", "0e0f4efee35fa043"},
                            {"mda truecolor utf8 blink sync on", "7360c85a8357de67"},
                            {"mda truecolor utf8 bright sync off", "7efb029efeed5fee"},
                            {"mda truecolor utf8 bright sync on", "0397f34eb4510334"},
                            {"mda truecolor utf8 host sync off", "c0fd94a994d5bd46"},
                            {"mda truecolor utf8 host sync on", "fe1ff0e7eb83827e"},
                        });
}

struct SentBytesTerminal : Terminal {};

// The tour with its key script shown on a pseudo-terminal of each size: the
// questions put to the terminal, every picture, and what puts it back.
TEST_F(SentBytesTerminal, TourOnATerminal)
{
    struct case_ {
        const char* term;
        const char* adapter;
        terminal_size size;
    };
    std::vector<case_> cases;
    for (const char* adapter : {"cga", "mda"})
        for (const terminal_size& size : sizes)
            if (size.columns >= 80 && size.rows >= least_rows)
                cases.push_back({"xterm-256color", adapter, size});
    for (const char* term : {"xterm", "tmux-256color", "screen", "linux", "rxvt-unicode-256color", "vt100"})
        cases.push_back({term, "cga", {80, 25}});

    std::map<std::string, std::string> found;
    for (const case_& k : cases) {
        const std::string term = k.term;
        const std::string adapter = k.adapter;
        const std::string keys = tour_keys('Y');
        pty_child child(
            [&] {
                ::setenv("TERM", term.c_str(), 1);
                ::unsetenv("COLORTERM");
                ::unsetenv("XTERM_VERSION");
                ::unsetenv("TMUX");
                ::unsetenv("NO_COLOR"); // it would show every page the monochrome way
                ::setenv("LANG", "C.UTF-8", 1);
                ::unsetenv("LC_ALL");
                ::unsetenv("LC_CTYPE");
                for (const char* v : {"TESSELINE_COLORS", "TESSELINE_CHARSET", "TESSELINE_BLINK", "TESSELINE_SYNC",
                                      "TESSELINE_TOP_LEFT", "TESSELINE_SPEED"})
                    ::unsetenv(v);
                ::execl(TESSELINE_DEMO, TESSELINE_DEMO, "--keys", keys.c_str(), "--show", "--speed", "instant",
                        "--key-delay", "0", "--adapter", adapter.c_str(), "--initial-page", pattern_file().c_str(),
                        static_cast<char*>(nullptr));
                return 98;
            },
            k.size.columns, k.size.rows);
        const int status = child.finish(20000);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << k.term << " " << status << child.errors;
        fnv hash;
        hash.add(child.output);
        found[term + " " + adapter + " " + std::to_string(k.size.columns) + "x" + std::to_string(k.size.rows)] =
            hex(hash.value);
    }
    check_hashes(found, {
                            {"linux cga 80x25", "3e284d7072498268"},
                            {"rxvt-unicode-256color cga 80x25", "a29e0e0b07543058"},
                            {"screen cga 80x25", "ebdcbae3a2ed5221"},
                            {"tmux-256color cga 80x25", "e2d68213e7e5f920"},
                            {"vt100 cga 80x25", "b074adc082c20642"},
                            {"xterm cga 80x25", "a8715323f174f4ef"},
                            {"xterm-256color cga 120x40", "bb8e90ab724f4939"},
                            {"xterm-256color cga 200x60", "504ef504c2cd271d"},
                            {"xterm-256color cga 80x20", "e4f6ca1fb9ad2542"},
                            {"xterm-256color cga 80x24", "59651772851432b0"},
                            {"xterm-256color cga 80x25", "701e6db96e26f231"},
                            {"xterm-256color mda 120x40", "1f506dc79ecf0922"},
                            {"xterm-256color mda 200x60", "966e670dc42c15ca"},
                            {"xterm-256color mda 80x20", "18ef98f1dff5b932"},
                            {"xterm-256color mda 80x24", "de06bbd078d84799"},
                            {"xterm-256color mda 80x25", "472b66d6096edc78"},
                        });
}

} // namespace
} // namespace tesseline
