// bench/mouse_bench.cpp -- what the mouse costs: the decoder on mouse reports
// against key sequences of the same bytes, the decoder with reporting off,
// and the pointer's pictures (a move over an unchanged page, a window dragged
// a column), in bytes sent, CPU time and instructions (callgrind).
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
#include <tesseline/tesseline.h>

#include "bench/bench_support.h"
#include "host/host.h"
#include "screen/screen.h"
#include "win/win.h"

namespace {

using namespace tesseline;
using namespace tesseline::bench;

// ---- The cases ----------------------------------------------------------------------
// Each case is one piece of work done over and over (step), with units
// counted per step (reports, keys, pictures) and the bytes it reads or sends.

struct bench_case {
    const char* name;
    const char* unit;
    void (*setup)(int);
    int setup_arg;
    void (*step)();
    int units;         // per step
    long* bytes_out;   // the bytes a step sent, summed (null: none)
    std::size_t bytes_in = 0;
};

// ---- The decoder ----------------------------------------------------------------------

key_decoder decoder;
std::string codes;
std::vector<mouse_report> reports;
std::string input;   // the bytes every step decodes
bool with_reports;   // reports asked for (else null: dropped)

void decode_step()
{
    codes.clear();
    reports.clear();
    decode_bytes(decoder, input.data(), input.size(), codes, with_reports ? &reports : nullptr);
}

std::string sgr(int cb, int col, int row, char final = 'M')
{
    return "\x1b[<" + std::to_string(cb) + ";" + std::to_string(col) + ";" + std::to_string(row) + final;
}
std::string legacy(int cb, int col, int row)
{
    return std::string("\x1b[M") + static_cast<char>(32 + cb) + static_cast<char>(32 + col) +
           static_cast<char>(32 + row);
}

// A fast drag: 64 moves with the left button held, a column each along row 12.
constexpr int burst = 64;
std::string sgr_burst()
{
    std::string s;
    for (int i = 0; i < burst; ++i)
        s += sgr(32, 10 + i, 12);
    return s;
}
std::string legacy_burst()
{
    std::string s;
    for (int i = 0; i < burst; ++i)
        s += legacy(32, 10 + i, 12);
    return s;
}
// Key sequences of exactly n bytes: Ctrl-Right (6 bytes) over and over, the
// rest plain letters.
std::string keys_of_length(std::size_t n)
{
    std::string s;
    while (s.size() + 6 <= n)
        s += "\x1b[1;5C";
    while (s.size() < n)
        s += 'k';
    return s;
}

// 64 letters and spaces.
const std::string typed = "The quick brown fox jumps over the lazy dog, then types it again";

// ---- The pointer's pictures ---------------------------------------------------------

// The page a program leaves: the blue screen with a few windows of text, and
// (for the drag) a 30 x 10 window on top.
void backdrop()
{
    reset_windows();
    reset_screen();
    current_color = 7;
    tour_backdrop("Windows of text lie\nunder the one that\nis dragged across them.\n");
}

// The pictures presented in turn, each a change from the one before: the
// last leads back to the first the same way.
std::vector<std::string> pictures;
std::size_t next_picture = 0;
presenter_state presenter;
present_style style;
std::string out;
long sent = 0;

// As in present_ncurses_bench: xterm, tmux, a TERM the host does not know.
const terminal_kind kinds[] = {{"xterm", xterm_style}, {"tmux", tmux_style}, {"oddTERM", odd_term_style}};
int kind_now = 0;

void present_step()
{
    out.clear();
    present_picture(presenter, reinterpret_cast<const std::uint8_t*>(pictures[next_picture].data()), 30, 0, false,
                    style, out);
    sent += static_cast<long>(out.size());
    next_picture = next_picture + 1 == pictures.size() ? 0 : next_picture + 1;
}

// Starts the presenter on the first picture, sent whole and not counted.
void presenter_begin()
{
    style = kinds[kind_now].style;
    presenter_forget(presenter);
    next_picture = 0;
    present_step();
    sent = 0;
}

// The pointer along row 12 from column 20 to 59 and back, over frames, text
// and blanks: every picture changes two cells.
void pointer_pictures()
{
    backdrop();
    pictures.clear();
    for (int col = 20; col <= 59; ++col)
        pictures.push_back(page_with_pointer_at(12, col));
    for (int col = 58; col >= 21; --col)
        pictures.push_back(page_with_pointer_at(12, col));
    presenter_begin();
}

// A 30 x 10 window dragged by its top edge a column right and back, the
// pointer on the edge moving with it.
void drag_pictures()
{
    backdrop();
    color(14, 5);
    const std::int16_t id = open_window(6, 20, 15, 49);
    print_window(id, "A window of 30 x 10 cells\ndragged by its top edge.");
    pictures.clear();
    pictures.push_back(page_with_pointer_at(6, 30));
    move_window(id, 2);
    pictures.push_back(page_with_pointer_at(6, 31));
    move_window(id, 4);
    presenter_begin();
}

// The same page over and over: what a picture costs when nothing changed.
void still_pictures()
{
    backdrop();
    pictures.assign(1, page_with_pointer_at(12, 20));
    presenter_begin();
}

void pointer_setup(int kind) { kind_now = kind, pointer_pictures(); }
void drag_setup(int kind) { kind_now = kind, drag_pictures(); }
void still_setup(int kind) { kind_now = kind, still_pictures(); }

// A decoder case: its bytes, and whether reporting is on (the decoder's
// mouse flag set and reports asked for) or off (neither).
struct decoder_case {
    const char* name;
    const char* unit;
    std::string bytes;
    bool mouse;
    int units;
};
std::vector<decoder_case> decoder_cases;

void decoder_setup(int which)
{
    const decoder_case& c = decoder_cases[static_cast<std::size_t>(which)];
    decoder = key_decoder{};
    decoder.mouse = with_reports = c.mouse;
    input = c.bytes;
}

std::vector<bench_case> all_cases()
{
    const std::string s = sgr(0, 40, 12), l = legacy(0, 40, 12), sb = sgr_burst(), lb = legacy_burst();
    decoder_cases = {
        {"SGR report, a press (ESC [ < 0;40;12 M)", "report", s, true, 1},
        {"the same bytes as keys (Ctrl-Right, F5)", "call", keys_of_length(s.size()), true, 1},
        {"legacy report, a press (ESC [ M and 3)", "report", l, true, 1},
        {"the same bytes as a key (Ctrl-Right)", "call", keys_of_length(l.size()), true, 1},
        {"64 SGR moves in one read (a fast drag)", "report", sb, true, burst},
        {"64 legacy moves in one read", "report", lb, true, burst},
        {"the SGR burst's bytes as keys (128 Ctrl-Right)", "key", keys_of_length(sb.size()), true, 128},
        {"128 Ctrl-Right, reporting off, no reports", "key", keys_of_length(sb.size()), false, 128},
        {"64 letters typed, reporting on", "key", typed, true, 64},
        {"64 letters typed, reporting off, no reports", "key", typed, false, 64},
    };
    std::vector<bench_case> cases;
    const auto& d = decoder_cases;
    for (std::size_t i = 0; i < d.size(); ++i)
        cases.push_back({d[i].name, d[i].unit, decoder_setup, static_cast<int>(i), decode_step, d[i].units, nullptr,
                         d[i].bytes.size()});
    cases.push_back({"pointer move, unchanged page, xterm", "picture", pointer_setup, 0, present_step, 1, &sent});
    cases.push_back({"pointer move, unchanged page, tmux", "picture", pointer_setup, 1, present_step, 1, &sent});
    cases.push_back({"pointer move, unchanged page, oddTERM", "picture", pointer_setup, 2, present_step, 1, &sent});
    cases.push_back({"30 x 10 window dragged a column, xterm", "picture", drag_setup, 0, present_step, 1, &sent});
    cases.push_back({"30 x 10 window dragged a column, tmux", "picture", drag_setup, 1, present_step, 1, &sent});
    cases.push_back({"30 x 10 window dragged a column, oddTERM", "picture", drag_setup, 2, present_step, 1, &sent});
    cases.push_back({"nothing changed (the same page again)", "picture", still_setup, 0, present_step, 1, &sent});
    return cases;
}

// ---- Timing and counting ------------------------------------------------------------

double cpu_ns()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

constexpr int rounds = 40;
constexpr int counted_steps = 200; // under callgrind

// CPU ns per step: the quickest of the rounds, each long enough (about 0.2
// ms) that the clock's reading is lost in it.
double time_case(const bench_case& c, double& bytes_per_step)
{
    c.setup(c.setup_arg);
    int steps = 1;
    for (double took = 0; took < 2e5; steps *= 2) {
        const double t0 = cpu_ns();
        for (int i = 0; i < steps; ++i)
            c.step();
        took = cpu_ns() - t0;
    }
    c.setup(c.setup_arg);
    double best = 1e300;
    if (c.bytes_out)
        *c.bytes_out = 0;
    for (int r = 0; r < rounds; ++r) {
        const double t0 = cpu_ns();
        for (int i = 0; i < steps; ++i)
            c.step();
        best = std::min(best, (cpu_ns() - t0) / steps);
    }
    bytes_per_step = c.bytes_out ? static_cast<double>(*c.bytes_out) / (static_cast<double>(rounds) * steps) : 0;
    return best;
}

// Under callgrind: each case counted over counted_steps, its count dumped
// under its place in the list.
int count_all()
{
    const std::vector<bench_case> cases = all_cases();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        cases[i].setup(cases[i].setup_arg);
        CALLGRIND_TOGGLE_COLLECT;
        for (int k = 0; k < counted_steps; ++k)
            cases[i].step();
        CALLGRIND_TOGGLE_COLLECT;
        const std::string name = "case " + std::to_string(i);
        CALLGRIND_DUMP_STATS_AT(name.c_str());
    }
    return 0;
}

// Instructions per step of each case, from the dumps of one run of this
// program under callgrind; empty when it could not be counted.
std::vector<double> instructions(const std::string& self, std::size_t n)
{
    std::vector<double> per_step = case_instructions(self, n, "tesseline-mouse-bench");
    for (double& count : per_step)
        if (count >= 0)
            count /= counted_steps;
    return per_step;
}

} // namespace

// --count: the run under callgrind (see instructions above).
int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--count") == 0)
        return count_all();
    const std::vector<bench_case> cases = all_cases();
    const std::string self = self_path(argv[0]);
    const std::vector<double> counted = instructions(self, cases.size());

    std::printf("CPU: the quickest of %d rounds of each step repeated for about 0.2 ms; instructions: callgrind,\n",
                rounds);
    std::printf("over %d steps.  Decoder steps: one decode_bytes call on the bytes; pictures: the presenter alone,\n",
                counted_steps);
    std::printf("each picture a change from the one before (the pictures in 256 colours).\n\n");
    std::printf("%-50s %5s %9s %9s %11s %11s %9s\n", "case", "bytes", "ns/step", "ns/unit", "instr/step", "instr/unit",
                "sent/pic");
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const bench_case& c = cases[i];
        double bytes = 0;
        const double ns = time_case(c, bytes);
        const double instr = counted.empty() ? -1 : counted[i];
        char in[32] = "", sent_text[32] = "";
        if (c.bytes_in)
            std::snprintf(in, sizeof in, "%zu", c.bytes_in);
        if (c.bytes_out)
            std::snprintf(sent_text, sizeof sent_text, "%.1f", bytes);
        std::printf("%-50s %5s %9.1f %9.1f %11.0f %11.1f %9s  (unit: %s)\n", c.name, in, ns, ns / c.units, instr,
                    instr / c.units, sent_text, c.unit);
    }
    // What one picture of each kind sends in xterm's style, readable.
    const struct {
        const char* what;
        void (*setup)(int);
    } samples[] = {{"a pointer move", pointer_setup}, {"a drag", drag_setup}};
    for (const auto& sample : samples) {
        sample.setup(0);
        for (int k = 0; k < 4; ++k) {
            present_step();
            std::printf("%s sends, xterm (%zu bytes): ", sample.what, out.size());
            for (const char ch : out)
                if (ch == 0x1b)
                    std::printf("\\e");
                else if (static_cast<unsigned char>(ch) < 0x20)
                    std::printf("\\x%02x", ch);
                else
                    std::putchar(ch);
            std::printf("\n");
        }
    }
    if (counted.empty())
        std::printf("instructions NOT COUNTED (no valgrind, or callgrind failed)\n");
    else
        std::printf("Counted by: valgrind --tool=callgrind --collect-atstart=no %s --count\n", self.c_str());
    return 0;
}
