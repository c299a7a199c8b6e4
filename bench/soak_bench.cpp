// bench/soak_bench.cpp -- soak and load: 1,000 headless tours, each in a
// process of its own, whose page records must all be the same, and 10 million
// random window operations in this process; peak and present memory printed
// as they go, so that a leak or a growing table shows as a rising column.
// SPDX-License-Identifier: MIT

#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <tesseline/tesseline.h>

#include "sys/sys.h"
#include "win/win.h"

extern char** environ;

namespace {

using namespace tesseline;

constexpr int tours = 1000;
constexpr long window_operations = 10'000'000;

std::string file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// This process's resident memory now, in KiB (from /proc; 0 when unknown).
long resident_kib()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long peak_kib()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The tour's own peak memory (VmHWM, KiB) as it ends, read while the kernel
// holds it at its exit.  The rusage of a child would not do: it counts the
// memory of this process too, which the child shared until its exec.
long peak_at_exit(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

// One whole headless tour; its page records are left in pages.  Returns the
// exit status, and the tour's peak memory in KiB.
int run_tour(const std::string& pages, long& child_peak_kib)
{
    std::string args[] = {TESSELINE_DEMO, "--keys", "y" + std::string(38, 'x'), "--dump-pages", pages};
    char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(), args[4].data(), nullptr};
    child_peak_kib = 0;
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        for (int fd = 0; fd <= 2; ++fd)
            dup2(null, fd);
        setsid();
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        execve(argv[0], argv, environ);
        _exit(127);
    }
    if (pid < 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0); // stopped at its exec
    ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT);
    ptrace(PTRACE_CONT, pid, nullptr, nullptr);
    for (;;) {
        if (waitpid(pid, &status, 0) != pid)
            return -1;
        if (WIFEXITED(status) || WIFSIGNALED(status))
            break;
        int pass = 0;
        if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8)))
            child_peak_kib = peak_at_exit(pid);
        else if (WIFSTOPPED(status))
            pass = WSTOPSIG(status); // a signal of its own: passed on
        ptrace(PTRACE_CONT, pid, nullptr, pass);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool soak_tours()
{
    const std::string pages = "/tmp/tesseline-soak-" + std::to_string(getpid()) + ".pages";
    std::string first;
    int differing = 0, failed = 0;
    long low = 0, high = 0;
    const auto start = std::chrono::steady_clock::now();
    std::printf("%-8s %14s %14s %10s\n", "tours", "tour peak min", "tour peak max", "differing");
    for (int tour = 1; tour <= tours; ++tour) {
        long child_peak = 0;
        if (run_tour(pages, child_peak) != 0)
            ++failed;
        const std::string records = file_bytes(pages);
        if (tour == 1)
            first = records;
        else if (records != first)
            ++differing;
        low = low == 0 || child_peak < low ? child_peak : low;
        high = child_peak > high ? child_peak : high;
        if (tour % 100 == 0) {
            std::printf("%-8d %11ld KiB %11ld KiB %10d\n", tour, low, high, differing);
            std::fflush(stdout);
            low = high = 0;
        }
    }
    std::remove(pages.c_str());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const bool same = differing == 0 && failed == 0 && first.size() == 40 * 4002;
    std::printf("%d tours in %.1f s: %s (%zu bytes of records each, %d failed)\n\n", tours, seconds,
                same ? "every tour's records identical" : "RECORDS DIFFER", first.size(), failed);
    return same;
}

// Random window operations, the table kept between 1 and 40 windows: what a
// long-running program of one's own would do to the library.
bool soak_windows()
{
    std::uint32_t x = 12345;
    const auto next = [&x](std::uint32_t n) { return x = x * 1103515245u + 12345u, ((x >> 8) & 0xFFFFFF) % n; };
    const auto pick = [&](std::uint32_t n) { return static_cast<std::int16_t>(next(n)); };
    long resident_warm = 0; // after the first million: the table, the allocator's pools
    const auto start = std::chrono::steady_clock::now();
    std::printf("%-12s %8s %12s %12s %6s\n", "operations", "windows", "resident", "peak", "blocks");
    bool flat = true;
    for (long op = 1; op <= window_operations; ++op) {
        // One of the open windows, any of them.
        std::int16_t id = -1;
        for (std::int16_t k = 0, from = pick(max_windows); k < max_windows && id == -1; ++k)
            if (window_table[(from + k) % max_windows].in_use == 1)
                id = static_cast<std::int16_t>((from + k) % max_windows);
        switch (open_count < 1 ? 0 : open_count >= 40 ? 1 : next(10)) {
        case 0: {
            color(pick(16), pick(8));
            const std::int16_t top = static_cast<std::int16_t>(1 + next(20)),
                               left = static_cast<std::int16_t>(1 + next(70));
            open_window(top, left, static_cast<std::int16_t>(top + 1 + next(static_cast<std::uint32_t>(25 - top))),
                        static_cast<std::int16_t>(left + 1 + next(static_cast<std::uint32_t>(80 - left))));
            break;
        }
        case 1: close_window(top_window != -1 && next(2) ? top_window : id); break;
        case 2: activate(id); break;
        case 3: move_window(id, static_cast<std::int16_t>(1 + next(4))); break;
        case 4: print_window(id, "soak\ttext that wraps and scrolls in its window\n"); break;
        case 5: scroll_window(id, pick(4), pick(2)); break;
        case 6: locate_window(id, pick(30), pick(90)); break;
        case 7: color_window(id, pick(16), pick(8)); break;
        case 8: cls_window(id); break;
        default: open_window(2, 2, 24, 79); break;
        }
        if (live_allocations() != open_count)
            flat = false;
        if (op % 1'000'000 == 0) {
            if (resident_warm == 0)
                resident_warm = resident_kib();
            std::printf("%-12ld %8d %8ld KiB %8ld KiB %6d\n", op, open_count, resident_kib(), peak_kib(),
                        live_allocations());
            std::fflush(stdout);
        }
    }
    while (top_window != -1)
        close_window(top_window);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long growth = resident_kib() - resident_warm;
    flat = flat && live_allocations() == 0 && growth < 1024;
    std::printf("%ld window operations in %.1f s (%.2f us each): resident memory grew %ld KiB after the first million, "
                "%d blocks left: %s\n",
                window_operations, seconds, seconds * 1e6 / static_cast<double>(window_operations), growth,
                live_allocations(), flat ? "flat" : "NOT FLAT");
    return flat;
}

} // namespace

int main()
{
    const bool tours_same = soak_tours();
    const bool windows_flat = soak_windows();
    return tours_same && windows_flat ? 0 : 1;
}
