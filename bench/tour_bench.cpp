// bench/tour_bench.cpp -- the whole tour, headless: what it costs the machine
// with instant pacing (wall and CPU time, peak memory, video service calls),
// and how long it lasts in adapter time with pc pacing (its recording).
// SPDX-License-Identifier: MIT

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <tesseline/host.h>

#include "screen/screen.h"
#include "tests/support/spawn.h"

// The tour also runs inside this process, where the video services are
// counted.  Its tables change as it runs, so each in-process tour runs in a
// fresh child process.
#include "demo/demo.h"

namespace {

const std::string tour_keys = "y" + std::string(38, 'x');

struct child_run {
    int status = -1;
    double wall_seconds = 0;
    double cpu_seconds = 0;
    long peak_kib = 0;
};

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

child_run wait_for(pid_t pid, std::chrono::steady_clock::time_point start)
{
    child_run run;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.cpu_seconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    run.peak_kib = usage.ru_maxrss;
    return run;
}

// tesseline-demo itself, with its standard streams on /dev/null.
child_run run_demo(std::vector<std::string> args)
{
    args.insert(args.begin(), TESSELINE_DEMO);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = tesseline::testing::spawn_in_own_session(args, "/dev/null", "/dev/null", "/dev/null");
    return pid > 0 ? wait_for(pid, start) : child_run{};
}

// The tour inside a fresh child of this process; returns the video service
// calls it made (-1 when it failed).
long video_calls_of_one_tour(child_run& run)
{
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0)
        return -1;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipe_fds[0]);
        tesseline::host_options options;
        options.use_terminal = false;
        options.has_key_script = true;
        options.key_script = tour_keys;
        options.speed = tesseline::host_speed::instant;
        if (tesseline::host_start(options) != 0)
            _exit(1);
        const long before = tesseline::video_call_count();
        tesseline::tour_main();
        const long calls = tesseline::video_call_count() - before;
        tesseline::host_stop();
        const ssize_t written = write(pipe_fds[1], &calls, sizeof calls);
        _exit(written == sizeof calls ? 0 : 1);
    }
    close(pipe_fds[1]);
    long calls = -1;
    if (read(pipe_fds[0], &calls, sizeof calls) != sizeof calls)
        calls = -1;
    close(pipe_fds[0]);
    run = wait_for(pid, start);
    return run.status == 0 ? calls : -1;
}

// The whole tour as a user runs it headless: a process of its own.
void BM_tour_instant(benchmark::State& state)
{
    double cpu = 0;
    long peak = 0;
    for (auto _ : state) {
        const child_run run = run_demo({"--keys", tour_keys, "--speed", "instant"});
        if (run.status != 0) {
            state.SkipWithError("tesseline-demo failed");
            return;
        }
        state.SetIterationTime(run.wall_seconds);
        cpu += run.cpu_seconds;
        peak = std::max(peak, run.peak_kib);
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1e3 / static_cast<double>(state.iterations()));
    state.counters["peak_KiB"] = static_cast<double>(peak);
}
BENCHMARK(BM_tour_instant)->UseManualTime()->Unit(benchmark::kMillisecond);

// The tour inside this process: the same run without the program's start-up,
// and the number of video service calls it makes.
void BM_tour_instant_in_process(benchmark::State& state)
{
    long calls = 0;
    double cpu = 0;
    for (auto _ : state) {
        child_run run;
        calls = video_calls_of_one_tour(run);
        if (calls < 0) {
            state.SkipWithError("the tour failed");
            return;
        }
        state.SetIterationTime(run.wall_seconds);
        cpu += run.cpu_seconds;
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1e3 / static_cast<double>(state.iterations()));
    state.counters["video_calls"] = static_cast<double>(calls);
}
BENCHMARK(BM_tour_instant_in_process)->UseManualTime()->Unit(benchmark::kMillisecond);

// The adapter time of the last event in an asciicast v2 recording.
double recording_length(const std::string& path)
{
    std::ifstream in(path);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty() && line[0] == '[')
            last = line;
    return last.empty() ? -1 : std::strtod(last.c_str() + 1, nullptr);
}

// With pc pacing: how long the tour lasts on the old adapter, with the usual
// two seconds at each key wait and with none.
void BM_tour_pc_recording(benchmark::State& state)
{
    const std::string delay = std::to_string(state.range(0));
    const std::string cast = "/tmp/tesseline-tour-bench-" + std::to_string(getpid()) + ".cast";
    double length = 0;
    for (auto _ : state) {
        const child_run run = run_demo({"--keys", tour_keys, "--speed", "pc", "--key-delay", delay, "--record", cast});
        if (run.status != 0) {
            state.SkipWithError("tesseline-demo failed");
            return;
        }
        state.SetIterationTime(run.wall_seconds);
        length = recording_length(cast);
    }
    std::remove(cast.c_str());
    state.counters["adapter_s"] = length;
    state.counters["key_delay_s"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_tour_pc_recording)->Arg(2)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
