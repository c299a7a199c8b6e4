// tests/demo/tour_run.h -- running tesseline-demo headless from a test: a key
// script in, the page records of its key reads out, and cells read from them.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace tesseline::testing {

// One 4002-byte record: the page, then the cursor's row and column (0-based).
struct screen_record {
    std::string bytes;

    // 1-based, as the library's positions are.
    std::uint8_t ch(int row, int col) const
    {
        return static_cast<std::uint8_t>(bytes[static_cast<std::size_t>((row - 1) * 160 + (col - 1) * 2)]);
    }
    std::uint8_t attr(int row, int col) const
    {
        return static_cast<std::uint8_t>(bytes[static_cast<std::size_t>((row - 1) * 160 + (col - 1) * 2 + 1)]);
    }
    std::string text(int row, int col, int length) const
    {
        std::string s;
        for (int i = 0; i < length; ++i)
            s += static_cast<char>(ch(row, col + i));
        return s;
    }
    std::string page() const { return bytes.substr(0, 4000); }
    int cursor_row() const { return static_cast<std::uint8_t>(bytes[4000]); }
    int cursor_col() const { return static_cast<std::uint8_t>(bytes[4001]); }
};

struct tour_result {
    int status = -1;
    std::string error;                  // what the program wrote on standard error
    std::vector<screen_record> records; // --dump-pages
    std::vector<screen_record> frames;  // --dump-frames, when asked for
};

inline std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::vector<screen_record> split_records(const std::string& bytes)
{
    std::vector<screen_record> records;
    for (std::size_t at = 0; at + 4002 <= bytes.size(); at += 4002)
        records.push_back({bytes.substr(at, 4002)});
    return records;
}

// A file name of this test's own, so that tests running side by side never share one.
inline std::string scratch_path(const std::string& what)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "tour";
    for (char& c : name)
        if (c == '/')
            c = '_';
    return ::testing::TempDir() + "tesseline-" + name + "-" + std::to_string(getpid()) + "-" + what;
}

// Runs the tour headless with the key script given as --keys (escapes and all)
// and any further options; no terminal is touched.
inline tour_result run_tour(const std::string& keys, std::vector<std::string> options = {},
                            bool with_frames = false)
{
    const std::string pages = scratch_path("pages.bin");
    const std::string frames = scratch_path("frames.bin");
    const std::string errors = scratch_path("stderr.txt");
    std::vector<std::string> args = {TESSELINE_DEMO, "--keys", keys, "--dump-pages", pages};
    if (with_frames) {
        args.push_back("--dump-frames");
        args.push_back(frames);
    }
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // Its own session: the tour must run without a controlling terminal.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);

    tour_result result;
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ) == 0) {
        int wait_status = 0;
        waitpid(pid, &wait_status, 0);
        result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);

    result.error = read_file(errors);
    result.records = split_records(read_file(pages));
    if (with_frames)
        result.frames = split_records(read_file(frames));
    std::remove(pages.c_str());
    std::remove(frames.c_str());
    std::remove(errors.c_str());
    return result;
}

// The 39 keys of a whole tour: the answer to the monitor question, then 38 more.
inline std::string tour_keys(char answer) { return std::string(1, answer) + std::string(38, 'x'); }

// The key reads of a whole tour, counted from 1: the record written just before
// key read n is records[n - 1]; records[39] is the final one.
namespace key_read {
constexpr int question = 1;
constexpr int title = 2;
constexpr int introduction = 3;
// Pages 13 down to 2 are reads 4 to 15; page 1's 23 reads are 16 to 38; page 0 is 39.
constexpr int page(int n) { return n >= 2 ? 17 - n : n == 1 ? 16 : 39; }
constexpr int walkthrough_first = 17;  // window one's prompt
constexpr int farewell = 38;
constexpr int final_record = 40;
} // namespace key_read

} // namespace tesseline::testing
