// bench/bench_support.cpp -- the presenter benchmarks' shared pieces: frame
// records read back, the styles measured, the tour's backdrop and the pointer
// over a page, callgrind's counts.
// SPDX-License-Identifier: MIT

#include "bench/bench_support.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include <tesseline/screen.h>
#include <tesseline/tesseline.h>

namespace tesseline::bench {

// Reads fixed-size records until a read comes up short, so a partial record at the end is dropped
// and an unopenable file gives an empty vector.
std::vector<picture> read_frames(const std::string& path)
{
    std::vector<picture> pictures;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return pictures;
    char record[page_bytes + 2];
    // The two cursor bytes go through unsigned char because plain char may be signed: a byte of
    // 200 must not become a negative row or column.
    while (std::fread(record, 1, sizeof record, f) == sizeof record)
        pictures.push_back({std::string(record, page_bytes), static_cast<unsigned char>(record[page_bytes]),
                            static_cast<unsigned char>(record[page_bytes + 1])});
    std::fclose(f);
    return pictures;
}

void tour_backdrop(const char* text)
{
    color(7, 1);
    cls();
    const std::int16_t places[][4] = {{2, 3, 9, 30}, {4, 40, 12, 76}, {13, 10, 22, 50}, {15, 55, 23, 78}};
    for (int i = 0; i < 4; ++i) {
        // Even windows get background 4 and odd ones 0, and color_window below repeats the same
        // choice.
        color(static_cast<std::int16_t>(10 + i), static_cast<std::int16_t>(i % 2 ? 0 : 4));
        const std::int16_t id = open_window(places[i][0], places[i][1], places[i][2], places[i][3]);
        color_window(id, 15, static_cast<std::int16_t>(i % 2 ? 0 : 4));
        print_window(id, text);
    }
}

std::string page_with_pointer_at(int row, int col)
{
    mouse_begin();
    mouse_show_step(true);
    mouse_apply(mouse_input{input_move, -1, 0, static_cast<std::int16_t>(row), static_cast<std::int16_t>(col)});
    // The pointer is drawn into this copy, not the video page, so a caller can move a window and
    // take the next picture from the same screen.
    std::string page(reinterpret_cast<const char*>(video_page()), page_bytes);
    pointer_over(reinterpret_cast<std::uint8_t*>(page.data()));
    return page;
}

// When the header was missing at build time the macro is 0 and the shell is not started.
bool can_count() { return BENCH_CAN_COUNT && std::system("command -v valgrind >/dev/null 2>&1") == 0; }

std::string self_path(const char* argv0)
{
    char path[4096];
    // readlink writes no terminating zero, so the string is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string(argv0);
}

double callgrind_totals(const std::string& path, long* case_number)
{
    if (case_number)
        *case_number = -1;
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f)
        return -1;
    char line[512];
    double total = -1;
    while (std::fgets(line, sizeof line, f)) {
        // A line holding "Client Request: case 12" sets case_number to 12; a dump made for another
        // reason leaves it at -1.
        const char* at = std::strstr(line, "Client Request: case ");
        if (at && case_number)
            *case_number = std::atol(at + std::strlen("Client Request: case "));
        if (std::strncmp(line, "totals:", 7) == 0)
            total = std::strtod(line + 7, nullptr);
    }
    std::fclose(f);
    return total;
}

std::vector<double> case_instructions(const std::string& self, std::size_t n, const std::string& stem)
{
    std::vector<double> total;
    if (!can_count())
        return total;
    const std::string out = "/tmp/" + stem + "-" + std::to_string(getpid()) + ".callgrind";
    // Collection starts off, so only the work between the toggles in the --count run is counted.
    const std::string command = "valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file=" + out + " " +
                                self + " --count >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return total;
    // From here a missing case shows as -1, while the earlier returns give an empty vector, which
    // callers test to report that nothing was counted.
    total.assign(n, -1);
    // Each dump is a file of its own: out.1, out.2 ... (out itself holds the
    // program's end, nothing collected).
    for (std::size_t dump = 1; dump <= n + 1; ++dump) {
        const std::string path = out + "." + std::to_string(dump);
        long which = -1;
        const double sum = callgrind_totals(path, &which);
        std::remove(path.c_str());
        // The count is filed under the number in the dump, not the file's suffix; a missing file
        // leaves which at -1 and is skipped.
        if (which >= 0 && static_cast<std::size_t>(which) < n)
            total[static_cast<std::size_t>(which)] = sum;
    }
    std::remove(out.c_str());
    return total;
}

} // namespace tesseline::bench
