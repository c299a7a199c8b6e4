// tests/support/headless.h -- running a program built on the library headless
// from a test: a key script in, its page records out, cells read from them,
// and whole screens as text against the renderings kept in tests/golden/.
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);
std::vector<screen_record> split_records(const std::string& bytes);

// A file name of this test's own, so that tests running side by side never share one.
std::string scratch_path(const std::string& what);

struct headless_result {
    int status = -1;                    // the exit status, or 128 + the signal that ended it
    std::string output, error;          // what it wrote on standard output and standard error
    std::vector<screen_record> records; // --dump-pages
    std::vector<screen_record> frames;  // --dump-frames, when asked for
};

// Runs program with --keys keys (escapes and all), --dump-pages (and
// --dump-frames when asked), then args, in a session of its own: no terminal
// is touched.
headless_result run_headless(const std::string& program, const std::string& keys,
                             const std::vector<std::string>& args = {}, bool with_frames = false);

// One screen as text: a heading with the cursor (1-based), the 25 rows of
// glyphs between bars, then the 25 rows of attributes in hex.
std::string render_screen(const screen_record& record, const std::string& heading);

// Compares rendering with tests/golden/file, pointing at the first line that
// differs; with TESSELINE_UPDATE_GOLDEN=1 writes the file afresh instead.
void check_against_golden(const std::string& file, const std::string& rendering);

} // namespace tesseline::testing
