// bench/win_bench.cpp -- what the window operations cost: restacking with more
// or fewer windows above, opening and closing, moving, printing, and the cell
// exchange beside a plain memory copy of the same bytes, with its goal (at
// most twice the copy) checked and printed at the end.  The C++ face's rows
// (BM_face_...) stand beside the C-style calls' for the same work.
// SPDX-License-Identifier: MIT

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <tesseline/face.h>
#include <tesseline/screen.h>
#include <tesseline/tesseline.h>

#include "sys/sys.h"
#include "win/win.h"

namespace {

using namespace tesseline;

// Close every window and clear the screen, as at the start of a program.
void fresh_screen()
{
    while (top_window != -1)
        close_window(top_window);
    color(7, 0);
    cls();
}

// n windows, small (5 x 10, spread over the screen) or full-screen.
void open_windows(int n, bool full)
{
    fresh_screen();
    for (int i = 0; i < n; ++i) {
        color(static_cast<std::int16_t>(1 + i % 15), static_cast<std::int16_t>(i % 8));
        if (full) {
            open_window(1, 1, 25, 80);
        } else {
            const auto top = static_cast<std::int16_t>(1 + (i * 3) % 21);
            const auto left = static_cast<std::int16_t>(1 + (i * 7) % 71);
            open_window(top, left, static_cast<std::int16_t>(top + 4), static_cast<std::int16_t>(left + 9));
        }
    }
}

std::int16_t bottom_window()
{
    std::int16_t id = top_window;
    while (window_table[id].below != -1)
        id = window_table[id].below;
    return id;
}

// Activating the bottom window: every call lifts off all the others.
void activate_bottom(benchmark::State& state, bool full)
{
    const int n = static_cast<int>(state.range(0));
    open_windows(n, full);
    for (auto _ : state)
        benchmark::DoNotOptimize(activate(bottom_window()));
    state.counters["above"] = n - 1;
    fresh_screen();
}
void BM_activate_bottom_small(benchmark::State& state) { activate_bottom(state, false); }
void BM_activate_bottom_full(benchmark::State& state) { activate_bottom(state, true); }
// With one window open it is already on top: activate returns at once.
BENCHMARK(BM_activate_bottom_small)->Arg(1)->Arg(2)->Arg(16)->Arg(64)->Arg(255);
BENCHMARK(BM_activate_bottom_full)->Arg(1)->Arg(2)->Arg(16)->Arg(64)->Arg(255);

// Closing the bottom window: every other window is lifted off and put back.
// Only the close is timed; a window of the same size and colour is opened
// again after it (on top, so the next close takes another), untimed.
void close_bottom(benchmark::State& state, bool full)
{
    const int n = static_cast<int>(state.range(0));
    open_windows(n, full);
    for (auto _ : state) {
        const std::int16_t id = bottom_window();
        const window_slot slot = window_table[id];
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(close_window(id));
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        current_color = slot.attribute;
        open_window(slot.top_row, slot.left_col, slot.bottom_row, slot.right_col);
    }
    state.counters["above"] = n - 1;
    fresh_screen();
}
void BM_close_bottom_small(benchmark::State& state) { close_bottom(state, false); }
void BM_close_bottom_full(benchmark::State& state) { close_bottom(state, true); }
BENCHMARK(BM_close_bottom_small)->Arg(1)->Arg(16)->Arg(64)->Arg(255)->UseManualTime();
BENCHMARK(BM_close_bottom_full)->Arg(1)->Arg(16)->Arg(64)->Arg(255)->UseManualTime();

// Moving the bottom window one column, right and left in turn: it is brought
// to the top first, then moved.  (Full-screen windows cannot move, but the
// move's four copies run all the same.)
void move_bottom(benchmark::State& state, bool full)
{
    const int n = static_cast<int>(state.range(0));
    open_windows(n, full);
    std::int16_t direction = 2;
    for (auto _ : state) {
        move_window(bottom_window(), direction);
        direction = direction == 2 ? 4 : 2;
    }
    state.counters["above"] = n - 1;
    fresh_screen();
}
void BM_move_bottom_small(benchmark::State& state) { move_bottom(state, false); }
void BM_move_bottom_full(benchmark::State& state) { move_bottom(state, true); }
BENCHMARK(BM_move_bottom_small)->Arg(1)->Arg(16)->Arg(64)->Arg(255);
BENCHMARK(BM_move_bottom_full)->Arg(1)->Arg(16)->Arg(64)->Arg(255);

// The same through the face's handles: activating them in the order they were
// opened always brings up the bottom one.
void BM_face_activate_bottom_small(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    fresh_screen();
    std::vector<face::text_window> windows;
    for (int i = 0; i < n; ++i) {
        const int top = 1 + (i * 3) % 21, left = 1 + (i * 7) % 71;
        windows.emplace_back(top, left, top + 4, left + 9, face::colour(1 + i % 15), face::colour(i % 8));
    }
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(windows[next].activate());
        next = (next + 1) % windows.size();
    }
    state.counters["above"] = n - 1;
    windows.clear();
    fresh_screen();
}
BENCHMARK(BM_face_activate_bottom_small)->Arg(2)->Arg(16)->Arg(64)->Arg(255);

// Activating the window with four above it: the same work however many are open.
void activate_four_down(benchmark::State& state, bool full)
{
    open_windows(static_cast<int>(state.range(0)), full);
    for (auto _ : state) {
        std::int16_t id = top_window;
        for (int k = 0; k < 4; ++k)
            id = window_table[id].below;
        benchmark::DoNotOptimize(activate(id));
    }
    fresh_screen();
}
void BM_activate_four_above_small(benchmark::State& state) { activate_four_down(state, false); }
void BM_activate_four_above_full(benchmark::State& state) { activate_four_down(state, true); }
BENCHMARK(BM_activate_four_above_small)->Arg(8)->Arg(64)->Arg(255);
BENCHMARK(BM_activate_four_above_full)->Arg(8)->Arg(64)->Arg(255);

// Opening and closing a full-screen window, exploding box included.
void BM_open_close_full(benchmark::State& state)
{
    fresh_screen();
    for (auto _ : state) {
        const std::int16_t id = open_window(1, 1, 25, 80);
        close_window(id);
    }
}
BENCHMARK(BM_open_close_full);

void BM_face_open_close_full(benchmark::State& state)
{
    fresh_screen();
    for (auto _ : state) {
        face::text_window w(1, 1, 25, 80);
        benchmark::DoNotOptimize(w.id());
    }
}
BENCHMARK(BM_face_open_close_full);

// Moving the 5 x 10 top window one column, right and left in turn.
void BM_move_small(benchmark::State& state)
{
    open_windows(4, false);
    const std::int16_t id = open_window(10, 30, 14, 39);
    std::int16_t direction = 2;
    for (auto _ : state) {
        move_window(id, direction);
        direction = direction == 2 ? 4 : 2;
    }
    fresh_screen();
}
BENCHMARK(BM_move_small);

void BM_face_move_small(benchmark::State& state)
{
    open_windows(4, false);
    face::text_window w(10, 30, 14, 39);
    face::direction where = face::direction::right;
    for (auto _ : state) {
        benchmark::DoNotOptimize(w.move(where));
        where = where == face::direction::right ? face::direction::left : face::direction::right;
    }
    w.close();
    fresh_screen();
}
BENCHMARK(BM_face_move_small);

// A 63-character line in the 18 x 63 page window: it fills a row and wraps;
// once the window is full every line also scrolls the inside.
void BM_print_line(benchmark::State& state)
{
    fresh_screen();
    const std::int16_t id = open_window(4, 9, 23, 73);
    const std::string line(63, 'x');
    for (auto _ : state)
        print_window(id, line.c_str());
    state.SetItemsProcessed(state.iterations() * 63);
    fresh_screen();
}
BENCHMARK(BM_print_line);

// The same line through the face: UTF-8 read and put into code page 437 on
// the way, in ASCII and in letters of the code page (é, two bytes each).
void face_print_line(benchmark::State& state, const std::string& line)
{
    fresh_screen();
    face::text_window w(4, 9, 23, 73);
    for (auto _ : state)
        benchmark::DoNotOptimize(w.print(line));
    state.SetItemsProcessed(state.iterations() * 63);
    w.close();
    fresh_screen();
}
void BM_face_print_line(benchmark::State& state) { face_print_line(state, std::string(63, 'x')); }
BENCHMARK(BM_face_print_line);

void BM_face_print_line_utf8(benchmark::State& state)
{
    std::string line;
    for (int i = 0; i < 63; ++i)
        line += "\xc3\xa9";
    face_print_line(state, line);
}
BENCHMARK(BM_face_print_line_utf8);

// The cell exchange of a full-screen window (3 x 4000 bytes moved) beside the
// same bytes moved by memcpy (BM_memcpy_exchange_full); the two timed in turns,
// with the goal, are BM_exchange_against_memcpy below.
void BM_exchange_full(benchmark::State& state)
{
    fresh_screen();
    const std::int16_t id = open_window(1, 1, 25, 80);
    std::vector<std::uint8_t> scratch(scratch_size);
    for (auto _ : state) {
        exchange_cells(id, scratch.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 3 * 4000);
    fresh_screen();
}
BENCHMARK(BM_exchange_full);

// The two fixed costs of every restack of small windows: a frame redraw and
// the exchange of a 5 x 10 window.
void BM_frame_small(benchmark::State& state)
{
    fresh_screen();
    for (auto _ : state)
        minor_box(10, 30, 14, 39);
}
BENCHMARK(BM_frame_small);

void BM_exchange_small(benchmark::State& state)
{
    fresh_screen();
    const std::int16_t id = open_window(10, 30, 14, 39);
    std::vector<std::uint8_t> scratch(scratch_size);
    for (auto _ : state) {
        exchange_cells(id, scratch.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 3 * 100);
    fresh_screen();
}
BENCHMARK(BM_exchange_small);

void BM_save_restore_full(benchmark::State& state)
{
    std::vector<std::uint8_t> buffer(4000);
    for (auto _ : state) {
        save_restore(1, 1, 25, 80, buffer.data(), 0);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 4000);
}
BENCHMARK(BM_save_restore_full);

void BM_memcpy_exchange_full(benchmark::State& state)
{
    std::vector<std::uint8_t> screen(4000, 1), saved(4000, 2), scratch(4000);
    for (auto _ : state) {
        std::memcpy(scratch.data(), screen.data(), 4000);
        std::memcpy(screen.data(), saved.data(), 4000);
        std::memcpy(saved.data(), scratch.data(), 4000);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 3 * 4000);
}
BENCHMARK(BM_memcpy_exchange_full);

// ---- The exchange against memcpy, with the goal --------------------------------
// The goal: a full-screen cell exchange costs at most twice three memcpy of
// its 4,000 bytes.  The two are timed in turns, a round of exchanges and then
// a round of memcpy, many times over, and the quickest round of each is kept:
// a burst of other work on a shared machine falls on both alike and is left
// out of both.

constexpr double exchange_goal = 2.0;
constexpr int round_length = 200;

struct exchange_figures {
    bool measured = false;
    double exchange_ns = 0, memcpy_ns = 0;
};
exchange_figures full_exchange;

template <typename Work>
double round_ns(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < round_length; ++k) {
        work();
        benchmark::ClobberMemory();
    }
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(end - start).count() / round_length;
}

void BM_exchange_against_memcpy(benchmark::State& state)
{
    fresh_screen();
    const std::int16_t id = open_window(1, 1, 25, 80);
    std::vector<std::uint8_t> scratch(scratch_size);
    std::vector<std::uint8_t> screen(4000, 1), saved(4000, 2), spare(4000);
    double exchange_best = 1e30, memcpy_best = 1e30;
    for (auto _ : state) {
        exchange_best = std::min(exchange_best, round_ns([&] { exchange_cells(id, scratch.data()); }));
        memcpy_best = std::min(memcpy_best, round_ns([&] {
                                   std::memcpy(spare.data(), screen.data(), 4000);
                                   std::memcpy(screen.data(), saved.data(), 4000);
                                   std::memcpy(saved.data(), spare.data(), 4000);
                               }));
    }
    state.counters["exchange_ns"] = exchange_best;
    state.counters["memcpy_ns"] = memcpy_best;
    state.counters["ratio"] = exchange_best / memcpy_best;
    full_exchange = {true, exchange_best, memcpy_best};
    fresh_screen();
}
BENCHMARK(BM_exchange_against_memcpy)->Iterations(500);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // On standard error, so that a report in JSON or CSV on standard output
    // stays whole (the figures are among its counters as well).
    if (full_exchange.measured) {
        const double ratio = full_exchange.exchange_ns / full_exchange.memcpy_ns;
        std::fprintf(stderr,
                     "exchange_cells, full screen: %.0f ns; three memcpy of 4,000 bytes: %.0f ns; "
                     "ratio %.2f, goal at most %.0f: %s\n",
                     full_exchange.exchange_ns, full_exchange.memcpy_ns, ratio, exchange_goal,
                     ratio <= exchange_goal ? "met" : "not met");
    }
    return 0;
}
