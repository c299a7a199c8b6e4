// bench/kit_bench.cpp -- what the test kit costs a test: the wall time of a
// pilot run of the list picker (its child forked and run to the first wait,
// a key, the screen read, its end), a snapshot check, and, given its path
// (--binary PATH), a whole test binary run as ctest runs it.
// SPDX-License-Identifier: MIT

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <tesseline/testing.h>

int picker_main(int argc, char** argv); // examples/picker.cpp, its main renamed (cmake/bench.cmake)

namespace {

namespace fs = std::filesystem;
using namespace tesseline::testing;
using clock_type = std::chrono::steady_clock;

double us_since(clock_type::time_point t0)
{
    return std::chrono::duration<double, std::micro>(clock_type::now() - t0).count();
}

// The median and the least of some timings.
struct spread {
    double median = 0, least = 0;
};
spread of(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.front()};
}

void print(const char* what, const spread& s, const char* unit = "us")
{
    std::printf("  %-58s median %9.1f %s, least %9.1f %s\n", what, s.median, unit, s.least, unit);
}

// ---- A pilot run ------------------------------------------------------------------------

// One run of the picker as a test drives it, each step timed: the child
// forked and run to its first wait; Down and the screen after it; the
// screen read as text; q and the end.  Exits when the picker does not do
// what it does in its tests (the figures would mean nothing then).
struct run_times {
    double start, key, read, end, whole;
};
run_times pilot_run()
{
    run_times t{};
    const auto t0 = clock_type::now();
    pilot run(picker_main);
    t.start = us_since(t0);
    const auto t1 = clock_type::now();
    run.press("Down");
    t.key = us_since(t1);
    const auto t2 = clock_type::now();
    const std::string status = run.screen().row_text(25);
    const std::string page = run.screen().text();
    t.read = us_since(t2);
    const auto t3 = clock_type::now();
    run.press('q');
    t.end = us_since(t3);
    t.whole = us_since(t0);
    if (!run.waiting() && run.ending().status == 0 && status.find("2 of 30") != std::string::npos &&
        page.size() > 25 * 80)
        return t;
    std::fprintf(stderr, "the picker did not run as in its tests: %s\n", run.ending().message.c_str());
    std::exit(1);
}

// The kit's own part of a run: a function that waits for a key at once,
// run to that wait, given q and ended (the screen is the blank page).
double bare_run()
{
    const auto t0 = clock_type::now();
    pilot run = pilot::run([] { return tesseline::read_key() == 'q' ? 0 : 1; });
    run.press('q');
    const double took = us_since(t0);
    if (run.waiting() || run.ending().status != 0) {
        std::fprintf(stderr, "the bare run did not end as it should: %s\n", run.ending().message.c_str());
        std::exit(1);
    }
    return took;
}

// ---- A test binary -----------------------------------------------------------------------

double run_binary_ms(const std::string& command)
{
    const auto t0 = clock_type::now();
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::exit(1);
    }
    return us_since(t0) / 1000;
}

} // namespace

// --binary PATH: also run the test binary at PATH a few times, from the
// source tree as ctest does; without it, the kit's own tests as make test
// builds them (build/testing_tests), where they are built.
int main(int argc, char** argv)
{
    std::string binary;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--binary") == 0)
            binary = argv[i + 1];
    if (binary.empty() && ::access(TESSELINE_SOURCE_DIR "/build/testing_tests", X_OK) == 0)
        binary = TESSELINE_SOURCE_DIR "/build/testing_tests";

    constexpr int runs = 60;
    std::vector<double> start, key, read, end, whole;
    pilot_run(); // the first run pays for pages the later ones find in memory
    for (int i = 0; i < runs; ++i) {
        const run_times t = pilot_run();
        start.push_back(t.start), key.push_back(t.key), read.push_back(t.read), end.push_back(t.end);
        whole.push_back(t.whole);
    }
    std::printf("The list picker run by the test kit's pilot, %d runs (wall time):\n", runs);
    print("the whole run", of(whole));
    print("  fork, the picker run to its first wait", of(start));
    print("  one key (Down) and the screen at the next wait", of(key));
    print("  the screen read: row 25 and the whole page as text", of(read));
    print("  q: the picker ends, its status read", of(end));
    std::vector<double> bare;
    for (int i = 0; i < runs; ++i)
        bare.push_back(bare_run());
    print("a function that waits for a key at once, q, its end", of(bare));

    // The snapshot checks: a screen against a file that matches it, and
    // against one that does not, whose report (and pictures, where the kit
    // draws them) a failing test pays for.
    const fs::path folder = fs::temp_directory_path() / ("tesseline-kit-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    ::setenv("TESSELINE_SNAPSHOT_PICTURES", (folder / "pictures").c_str(), 1);
    ::unsetenv("TESSELINE_UPDATE_SNAPSHOTS");
    pilot run(picker_main);
    run.press("Down");
    const screen_state at_down = run.screen();
    run.press("End");
    const screen_state at_end = run.screen();
    const std::string path = (folder / "picker.txt").string();
    std::ofstream(path) << snapshot_text(at_down);
    std::vector<double> matched, differed;
    for (int i = 0; i < 200; ++i) {
        const auto t0 = clock_type::now();
        const snapshot_result r = check_snapshot_file(at_down, path);
        matched.push_back(us_since(t0));
        if (!r) {
            std::fprintf(stderr, "the snapshot did not match: %s\n", r.report.c_str());
            return 1;
        }
    }
    for (int i = 0; i < 5; ++i) {
        const auto t0 = clock_type::now();
        const snapshot_result r = check_snapshot_file(at_end, path, run.screens());
        differed.push_back(us_since(t0));
        if (r)
            return 1;
    }
    std::printf("Snapshot checks of the picker's screen (wall time):\n");
    print("a screen that matches its file (200 checks)", of(matched));
    print(snapshot_pictures_built() ? "one that differs: the report, 3 PNG and the run's GIF (5)"
                                    : "one that differs: the report (5; the kit draws no pictures)",
          of(differed));
    fs::remove_all(folder);

    if (!binary.empty()) {
        // Run as ctest runs the kit's tests: from the source tree.
        const std::string command = "cd " TESSELINE_SOURCE_DIR " && " + binary + " >/dev/null 2>&1";
        std::vector<double> times;
        run_binary_ms(command);
        for (int i = 0; i < 5; ++i)
            times.push_back(run_binary_ms(command));
        std::printf("The test binary %s, 5 runs (wall time):\n", binary.c_str());
        print("the whole binary, every test in turn", of(times), "ms");
    }
    return 0;
}
