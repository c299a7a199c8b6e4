// bench/pacing_bench.cpp -- the adapter times of pc pacing: the calibration
// figures (exploding boxes, a move), measured on a headless pc host, and the
// tour's whole length from a headless pc recording.
// SPDX-License-Identifier: MIT

#include <cstdio>
#include <fstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include <tesseline/host.h>
#include <tesseline/tesseline.h>

#include "host/host.h"

namespace {

using namespace tesseline;

double ms_of(std::int64_t ns) { return static_cast<double>(ns) / 1e6; }

void start_pc()
{
    host_options options;
    options.use_terminal = false;
    options.has_key_script = true;
    options.speed = host_speed::pc;
    host_start(options);
}

template <typename F>
std::int64_t adapter_time(F f)
{
    const std::int64_t before = clock_now();
    f();
    return clock_now() - before;
}

// The time stamp of the last event of a recording, in seconds.
double last_stamp(const std::string& path)
{
    std::ifstream in(path);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty() && line[0] == '[')
            last = line;
    return last.empty() ? -1 : std::stod(last.substr(1));
}

// The tour, headless in pc pacing, recorded; the length of the recording.
double tour_seconds(const char* key_delay)
{
    const std::string path = "/tmp/tesseline-pacing-bench-" + std::to_string(getpid()) + ".cast";
    const std::string keys = "n" + std::string(60, ' ');
    const pid_t child = fork();
    if (child == 0) {
        execl(TESSELINE_DEMO, TESSELINE_DEMO, "--keys", keys.c_str(), "--speed", "pc", "--key-delay", key_delay,
              "--record", path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const double seconds = WIFEXITED(status) && WEXITSTATUS(status) == 0 ? last_stamp(path) : -1;
    std::remove(path.c_str());
    return seconds;
}

} // namespace

int main()
{
    start_pc();
    const std::int64_t full = adapter_time([] { window(1, 1, 25, 80); });
    cls();
    const std::int64_t small = adapter_time([] { window(10, 10, 14, 19); });
    cls();
    const std::int16_t id = open_window(10, 10, 14, 19);
    move_window(id, 2); // the clock now stands just after a retrace
    const std::int64_t moves = adapter_time([&] {
        for (int i = 0; i < 60; ++i)
            move_window(id, i % 2 == 0 ? 4 : 2);
    });
    close_window(id);
    const std::int16_t big = open_window(1, 1, 24, 79);
    move_window(big, 2);
    const std::int64_t big_moves = adapter_time([&] {
        for (int i = 0; i < 60; ++i)
            move_window(big, i % 2 == 0 ? 4 : 2);
    });
    host_stop();

    std::printf("pc pacing, adapter time (calibration targets in brackets)\n");
    std::printf("  window(1, 1, 25, 80) exploding box   %8.1f ms   [about 333 ms]\n", ms_of(full));
    std::printf("  5 x 10 window's exploding box         %8.1f ms   [about 40 ms]\n", ms_of(small));
    std::printf("  move_window, 5 x 10 window, each      %8.2f ms   [one frame, %.2f ms]\n", ms_of(moves) / 60,
                1000.0 / retraces_per_second);
    std::printf("  move_window, 24 x 79 window, each     %8.2f ms\n", ms_of(big_moves) / 60);
    std::printf("  the whole tour, no key delay          %8.2f s\n", tour_seconds("0"));
    std::printf("  the whole tour, 2 s at each key wait  %8.2f s   (the length of its recording)\n", tour_seconds("2"));
    return 0;
}
