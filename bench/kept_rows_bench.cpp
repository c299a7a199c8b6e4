// bench/kept_rows_bench.cpp -- what keeping a row in view on a short terminal
// costs a picture: the tour's pictures (and the list picker's) presented on
// 80 x 24 and 80 x 20 with row 25 kept beside the band and without, against
// the whole page on 80 x 25, in bytes sent, CPU time and instructions.
// SPDX-License-Identifier: MIT

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>

#include <tesseline/host.h>
#include <tesseline/screen.h>

#include "bench/bench_support.h"
#include "host/host.h"

namespace {

using namespace tesseline;
using namespace tesseline::bench;

// ---- Recorded pictures ---------------------------------------------------------------

// Every picture a program presents in pc pacing, from a key script: the
// frame records of a headless run.
std::vector<picture> run_frames(const std::string& program, const std::string& keys)
{
    const std::string path = "/tmp/tesseline-kept-rows-bench-" + std::to_string(getpid()) + ".frames";
    const std::string command =
        program + " --speed pc --keys '" + keys + "' --dump-frames " + path + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "%s did not end cleanly\n", program.c_str());
    std::vector<picture> pictures = read_frames(path);
    std::remove(path.c_str());
    return pictures;
}

// ---- The cases ------------------------------------------------------------------------

// As in present_ncurses_bench: xterm, tmux, a TERM the host does not know.
const terminal_kind kinds[] = {{"xterm", xterm_style}, {"tmux", tmux_style}, {"oddTERM", odd_term_style}};

struct terminal_size {
    const char* name;
    int rows;
    std::uint32_t keep;
};
constexpr std::uint32_t row_25 = 1u << 24;
const terminal_size sizes[] = {
    {"80 x 25, the whole page", 25, 0},
    {"80 x 24, no row kept", 24, 0},
    {"80 x 24, row 25 kept", 24, row_25},
    {"80 x 20, no row kept", 20, 0},
    {"80 x 20, row 25 kept", 20, row_25},
};

presenter_state presenter;
std::uint8_t page[page_bytes];
std::string out;

// One pass over the pictures on a terminal of size in kind's style, the
// first picture (the start, sent whole) left out of the bytes and of what is
// counted or timed; returns the bytes of the others.  count: under callgrind,
// the presenter's calls collected.
long pass(const std::vector<picture>& pictures, const terminal_size& size, const terminal_kind& kind, bool count,
          double* cpu_ns)
{
    present_style style = kind.style;
    style.keep_rows = size.keep;
    presenter_resize(presenter, screen_cols, size.rows);
    presenter_forget(presenter);
    long bytes = 0;
    timespec t0{}, t1{};
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        // Put into a page first, as a program's drawing leaves it.
        std::memcpy(page, pictures[i].page.data(), page_bytes);
        out.clear();
        if (i == 1) {
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t0);
            if (count)
                CALLGRIND_TOGGLE_COLLECT;
        }
        present_picture(presenter, page, pictures[i].row, pictures[i].col, false, style, out);
        if (i > 0)
            bytes += static_cast<long>(out.size());
    }
    if (count)
        CALLGRIND_TOGGLE_COLLECT;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t1);
    if (cpu_ns)
        *cpu_ns = static_cast<double>(t1.tv_sec - t0.tv_sec) * 1e9 + static_cast<double>(t1.tv_nsec - t0.tv_nsec);
    return bytes;
}

struct sequence {
    const char* name;
    std::vector<picture> pictures;
};

std::vector<sequence> sequences()
{
    std::vector<sequence> all;
    all.push_back({"the tour", run_frames(TESSELINE_DEMO, "Y" + std::string(60, ' '))});
#ifdef TESSELINE_PICKER
    // The picker's bar down the list and back, its details opened, moved
    // and closed: its key bar on row 25.
    // The script holds the key codes: Down 0 80, End 0 79, PgUp 0 73, Home
    // 0 71, Alt-Down 0 160, Alt-Right 0 157.
    std::string keys;
    for (int i = 0; i < 20; ++i)
        keys += "\\0P";
    keys += "\\0O\\0I\\0G\\r";
    for (int i = 0; i < 3; ++i)
        keys += "\\0\\xa0";
    for (int i = 0; i < 5; ++i)
        keys += "\\0\\x9d";
    keys += "\\eq";
    all.push_back({"the list picker", run_frames(TESSELINE_PICKER, keys)});
#endif
    return all;
}

// Under callgrind: every case passed over once, its count dumped.
int count_all()
{
    const std::vector<sequence> all = sequences();
    int number = 0;
    for (const sequence& s : all)
        for (const terminal_size& size : sizes)
            for (const terminal_kind& kind : kinds) {
                pass(s.pictures, size, kind, true, nullptr);
                const std::string name = "case " + std::to_string(number++);
                CALLGRIND_DUMP_STATS_AT(name.c_str());
            }
    return 0;
}

} // namespace

// --count: the run under callgrind (see count_all above).
int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--count") == 0)
        return count_all();
    const std::vector<sequence> all = sequences();
    constexpr std::size_t per_sequence = std::size(sizes) * std::size(kinds);
    const std::string self = self_path(argv[0]);
    // Instructions of each case, from the dumps of one run under callgrind.
    const std::vector<double> counted =
        case_instructions(self, all.size() * per_sequence, "tesseline-kept-rows-bench");

    constexpr int rounds = 20;
    std::printf("Per picture, the presenter alone (in 256 colours), each picture a change from the one before.\n");
    std::printf("CPU: the quickest of %d passes over the pictures; instructions: callgrind, one pass.\n", rounds);
    int number = 0;
    for (const sequence& s : all) {
        std::printf("\n%s, %zu pictures:\n%-26s", s.name, s.pictures.size() - 1, "");
        for (std::size_t k = 0; k < std::size(kinds); ++k)
            std::printf(" | %-7s %6s %7s %7s", "", "bytes", "us", "instr");
        std::printf("\n");
        for (const terminal_size& size : sizes) {
            std::printf("%-26s", size.name);
            for (const terminal_kind& kind : kinds) {
                double best = 1e300;
                long bytes = 0;
                for (int r = 0; r < rounds; ++r) {
                    double ns = 0;
                    bytes = pass(s.pictures, size, kind, false, &ns);
                    best = std::min(best, ns);
                }
                const double pictures = static_cast<double>(s.pictures.size() - 1);
                const double instr = counted.empty() ? -1 : counted[static_cast<std::size_t>(number)] / pictures;
                ++number;
                std::printf(" | %-7s %6.1f %7.2f %7.0f", kind.name, static_cast<double>(bytes) / pictures,
                            best / 1000 / pictures, instr);
            }
            std::printf("\n");
        }
    }
    if (counted.empty())
        std::printf("instructions NOT COUNTED (no valgrind, or callgrind failed)\n");
    else
        std::printf("Counted by: valgrind --tool=callgrind --collect-atstart=no %s --count\n", self.c_str());
    return 0;
}
