// tests/support/headless.cpp -- headless runs of a program, its page records,
// and whole screens rendered as text and compared with tests/golden/.
// SPDX-License-Identifier: MIT

#include "tests/support/headless.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include <gtest/gtest.h>

#include "sys/sys.h"
#include "tests/support/spawn.h"

namespace tesseline::testing {

// Runs a program with scripted keys, collects what it wrote to scratch files into a
// headless_result, and turns its page records into text that is compared with a stored golden
// file. run_headless waits for the program to end before it reads and removes the files;
// render_screen and check_against_golden then work on strings alone, apart from the golden file
// itself. A file that cannot be opened reads as empty, so an absent dump gives no records and an
// absent golden file shows up as a difference.
std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Cuts the bytes into whole records of 4002 and leaves out a shorter rest: 8010 bytes give two
// records.
std::vector<screen_record> split_records(const std::string& bytes)
{
    std::vector<screen_record> records;
    for (std::size_t at = 0; at + 4002 <= bytes.size(); at += 4002)
        records.push_back({bytes.substr(at, 4002)});
    return records;
}

std::string scratch_path(const std::string& what)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "run";
    // Names of parameterized tests contain slashes, which would otherwise point into directories
    // that do not exist.
    for (char& c : name)
        if (c == '/')
            c = '_';
    return ::testing::TempDir() + "tesseline-" + name + "-" + std::to_string(getpid()) + "-" + what;
}

headless_result run_headless(const std::string& program, const std::string& keys, const std::vector<std::string>& args,
                             bool with_frames)
{
    const std::string pages = scratch_path("pages.bin");
    const std::string frames = scratch_path("frames.bin");
    const std::string output = scratch_path("stdout.txt");
    const std::string errors = scratch_path("stderr.txt");
    // The caller's arguments go in after these, at the end of the command line.
    std::vector<std::string> all = {program, "--keys", keys, "--dump-pages", pages};
    if (with_frames) {
        all.push_back("--dump-frames");
        all.push_back(frames);
    }
    all.insert(all.end(), args.begin(), args.end());

    headless_result result;
    // Its own session: the program must run without a controlling terminal.
    const pid_t pid = spawn_in_own_session(all, "/dev/null", output, errors);
    if (pid > 0) {
        int wait_status = 0;
        // Blocks until the program has ended, so its files are complete when they are read below.
        waitpid(pid, &wait_status, 0);
        // A program killed by a signal reports 128 plus the signal's number, as a shell does:
        // signal 11 gives 139.
        result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
    }

    result.output = read_file(output);
    result.error = read_file(errors);
    result.records = split_records(read_file(pages));
    if (with_frames)
        result.frames = split_records(read_file(frames));
    // Everything is in memory by now. The frames path is removed even if no frames were asked for;
    // the result of remove is ignored.
    for (const auto& path : {pages, frames, output, errors})
        std::remove(path.c_str());
    return result;
}

// ---- Screens as text -----------------------------------------------------------------

std::string render_screen(const screen_record& r, const std::string& heading)
{
    static const char hex[] = "0123456789abcdef";
    std::ostringstream out;
    // The record's cursor counts from 0 and is shown from 1. The leading "== " is what
    // check_against_golden looks for to name the screen, so the two must change together.
    out << "== " << heading << ", cursor " << r.cursor_row() + 1 << "," << r.cursor_col() + 1 << "\n";
    for (int row = 1; row <= 25; ++row) {
        std::string line = "|";
        for (int col = 1; col <= 80; ++col)
            line += cp437_utf8(r.ch(row, col));
        out << line << "|\n";
    }
    for (int row = 1; row <= 25; ++row) {
        std::string line;
        for (int col = 1; col <= 80; ++col) {
            // Two hex digits a cell, background half first: 0x1e prints as "1e", and a row takes
            // 160 digits.
            line += hex[r.attr(row, col) >> 4];
            line += hex[r.attr(row, col) & 15];
        }
        out << line << "\n";
    }
    return out.str();
}

void check_against_golden(const std::string& file, const std::string& rendering)
{
    const std::string path = std::string(TESSELINE_SOURCE_DIR) + "/tests/golden/" + file;
    const char* update = std::getenv("TESSELINE_UPDATE_GOLDEN");
    // In update mode the rendering replaces the golden file and nothing is compared, so such a run
    // cannot fail here.
    if (update != nullptr && std::string(update) == "1") {
        write_file(path, rendering);
        return;
    }
    const std::string golden = read_file(path);
    if (golden == rendering)
        return;
    // Point at the first line that differs.
    std::istringstream a(golden), b(rendering);
    std::string want, got, heading;
    for (int line = 1;; ++line) {
        // Both sides are read on every pass, without short-circuiting, so that they stay on the
        // same line number.
        const bool more_a = static_cast<bool>(std::getline(a, want));
        const bool more_b = static_cast<bool>(std::getline(b, got));
        if (more_b && got.rfind("== ", 0) == 0)
            heading = got;
        if (!more_a && !more_b)
            break;
        // The flags are needed besides the text: when one side has ended and the other has an
        // extra empty line, the two strings are equal.
        if (want != got || more_a != more_b) {
            ADD_FAILURE()
                << path << " differs at line " << line << " (" << heading << "):\n  golden: " << want
                << "\n  now:    " << got
                << "\nIf the change is meant, run the test with TESSELINE_UPDATE_GOLDEN=1 and review the diff.";
            return;
        }
    }
}

} // namespace tesseline::testing
