// testing/snapshot.cpp -- a screen held against a snapshot file: the file's
// text form, reading it back, the report of the rows that differ, and the
// file written afresh on request (TESSELINE_UPDATE_SNAPSHOTS=1).
// SPDX-License-Identifier: MIT

#include "testing/testing.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

namespace tesseline::testing {

namespace fs = std::filesystem;

// Turns a screen into a fixed text form and holds it against a stored file, byte for byte. On a
// mismatch the stored text is parsed back into a screen so that the report can mark the differing
// cells and the pictures can show both sides. With the update variable set, the file is
// overwritten before any comparison. Writer and parser share one layout, a heading, 25 glyph rows,
// then 25 attribute rows, so a change to one needs the same change in the other.
static const char hex_digits[] = "0123456789abcdef";

// ---- The file's form ---------------------------------------------------------------

// The cursor as the adapter shows it, at its linear address: one that lies
// past the page's last cell is hidden, and the heading says so.
static std::string heading_of(const screen_state& screen)
{
    // Row 25, column 80 gives 24 * 80 + 79 = 1999, the last cell; row 26, column 1 gives 2000 and
    // is hidden.
    const bool hidden = (screen.cursor_row - 1) * 80 + (screen.cursor_col - 1) >= 2000;
    return "tesseline screen, cursor " + std::to_string(screen.cursor_row) + "," + std::to_string(screen.cursor_col) +
           (hidden ? " (hidden)" : "");
}

static std::string glyph_row(const screen_state& screen, int row) { return "|" + screen.row_text(row) + "|"; }

// Two lower-case hex digits a cell, high half first: attribute 1Eh becomes "1e". A row is thus 160
// characters, the length parse_snapshot insists on.
static std::string attribute_row(const screen_state& screen, int row)
{
    std::string line;
    for (int col = 1; col <= 80; ++col) {
        line += hex_digits[screen.attribute(row, col) >> 4];
        line += hex_digits[screen.attribute(row, col) & 15];
    }
    return line;
}

std::string snapshot_text(const screen_state& screen)
{
    std::string text = heading_of(screen) + "\n";
    for (int row = 1; row <= 25; ++row)
        text += glyph_row(screen, row) + "\n";
    for (int row = 1; row <= 25; ++row)
        text += attribute_row(screen, row) + "\n";
    return text;
}

// getline drops each newline and yields no empty line after a final one, so the text of
// snapshot_text splits into exactly 51 lines.
static std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Upper-case digits are read too, though attribute_row writes only lower case; -1 marks anything
// else.
static int hex_value(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// A failure before the heading is accepted leaves screen untouched; a later one leaves it partly
// filled, so its contents count only when the result is true. Lines after the 51st are ignored.
bool parse_snapshot(const std::string& text, screen_state& screen)
{
    const std::vector<std::string> lines = lines_of(text);
    if (lines.size() < 51)
        return false;
    int row = 0, col = 0;
    // The scan ends after the two numbers, so a "(hidden)" mark is not read; heading_of derives it
    // from the position again.
    if (std::sscanf(lines[0].c_str(), "tesseline screen, cursor %d,%d", &row, &col) != 2)
        return false;
    screen = {};
    screen.cursor_row = row;
    screen.cursor_col = col;
    screen.page.assign(4000, '\0');
    for (int r = 0; r < 25; ++r) {
        const std::string& glyphs = lines[static_cast<std::size_t>(1 + r)];
        const std::string& attributes = lines[static_cast<std::size_t>(26 + r)];
        // Only the bars can be checked for glyphs, whose UTF-8 length varies; the count of 80 is
        // checked while decoding. The size test comes first because front and back need a
        // non-empty string, and a lone bar must not pass as both ends.
        if (glyphs.size() < 2 || glyphs.front() != '|' || glyphs.back() != '|' || attributes.size() != 160)
            return false;
        std::size_t at = 1;
        for (int c = 0; c < 80; ++c) {
            // Reaching the closing bar here means the row holds fewer than 80 characters.
            if (at >= glyphs.size() - 1)
                return false;
            const int code = code_of_utf8(glyphs, at);
            const int high = hex_value(attributes[static_cast<std::size_t>(c * 2)]);
            const int low = hex_value(attributes[static_cast<std::size_t>(c * 2 + 1)]);
            if (high < 0 || low < 0)
                return false;
            const std::size_t cell = static_cast<std::size_t>((r * 80 + c) * 2);
            // A character without a code becomes '?', so one odd glyph does not make the whole
            // file unreadable.
            screen.page[cell] = static_cast<char>(code < 0 ? '?' : code);
            screen.page[cell + 1] = static_cast<char>(high * 16 + low);
        }
        // Anything left before the closing bar is an 81st character.
        if (at != glyphs.size() - 1)
            return false;
    }
    return true;
}

// ---- The report ----------------------------------------------------------------------

// A line of marks under the cells of a row that differ: width characters a
// cell (one under a glyph, two under its attribute's hex digits).
static std::string marks(const screen_state& expected, const screen_state& actual, int row, bool glyphs, int width)
{
    std::string line;
    bool any = false;
    for (int col = 1; col <= 80; ++col) {
        // Glyphs are compared as shown, not by code: a cell of code 0 is written as a blank and
        // read back as 20h, which must not count as a difference.
        const bool differs = glyphs ? expected.glyph_text(row, col) != actual.glyph_text(row, col)
                                    : expected.attribute(row, col) != actual.attribute(row, col);
        line += std::string(static_cast<std::size_t>(width), differs ? '^' : ' ');
        any = any || differs;
    }
    // The empty string tells differences() to leave this row out.
    if (!any)
        return "";
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

static std::string differences(const screen_state& expected, const screen_state& actual)
{
    std::string out;
    if (expected.cursor_row != actual.cursor_row || expected.cursor_col != actual.cursor_col)
        out += "  cursor: expected " + std::to_string(expected.cursor_row) + "," + std::to_string(expected.cursor_col) +
               ", actual " + std::to_string(actual.cursor_row) + "," + std::to_string(actual.cursor_col) + "\n";
    for (int row = 1; row <= 25; ++row) {
        // The marks are indented 14 columns, 13 for the label and one for the opening bar;
        // attribute rows have no bar, so theirs are indented 13.
        const std::string glyph_marks = marks(expected, actual, row, true, 1);
        if (!glyph_marks.empty())
            out += "  row " + std::to_string(row) + ", glyphs:\n    expected " + glyph_row(expected, row) +
                   "\n    actual   " + glyph_row(actual, row) + "\n              " + glyph_marks + "\n";
        const std::string attribute_marks = marks(expected, actual, row, false, 2);
        if (!attribute_marks.empty())
            out += "  row " + std::to_string(row) + ", attributes:\n    expected " + attribute_row(expected, row) +
                   "\n    actual   " + attribute_row(actual, row) + "\n             " + attribute_marks + "\n";
    }
    return out;
}

// Read in binary, since the comparison is of exact bytes. An empty file still counts as found, and
// is then reported as no snapshot of a screen.
static std::string file_text(const std::string& path, bool& found)
{
    std::ifstream in(path, std::ios::binary);
    found = static_cast<bool>(in);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

static bool asked_to_update()
{
    const char* update = std::getenv("TESSELINE_UPDATE_SNAPSHOTS");
    return update != nullptr && std::string(update) == "1";
}

// Where the pictures of a mismatch go: stem of the snapshot's own name.
static std::string picture_stem(const std::string& path)
{
    const char* chosen = std::getenv("TESSELINE_SNAPSHOT_PICTURES");
    fs::path folder;
    // A variable set to nothing counts as unset, here and for TMPDIR.
    if (chosen != nullptr && *chosen != '\0') {
        folder = chosen;
    } else {
        const char* tmp = std::getenv("TMPDIR");
        folder = fs::path(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") / "tesseline-snapshots";
    }
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    return (folder / fs::path(path).stem()).string();
}

// Compares or, when asked, rewrites; a missing or unreadable snapshot is reported with the whole
// screen, as there are no rows to compare.
snapshot_result check_snapshot_file(const screen_state& screen, const std::string& path,
                                    const std::vector<screen_state>& run)
{
    const std::string actual_text = snapshot_text(screen);
    if (asked_to_update()) {
        std::error_code ignored;
        fs::create_directories(fs::path(path).parent_path(), ignored);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << actual_text;
        // Closed before the test, so that a failure while flushing the buffered text is seen too.
        // A folder that could not be created also shows up here, as a failed open.
        out.close();
        if (!out)
            return {false, "snapshot " + path + " could not be written\n"};
        return {true, ""};
    }
    bool found = false;
    const std::string expected_text = file_text(path, found);
    if (found && expected_text == actual_text)
        return {true, ""};

    snapshot_result result;
    screen_state expected;
    // expected may be used only when this is true; otherwise the pictures get a null pointer in
    // its place.
    const bool readable = found && parse_snapshot(expected_text, expected);
    if (!found)
        result.report = "no snapshot " + path + " yet; the screen is:\n" + actual_text;
    else if (!readable)
        result.report = "snapshot " + path + " is not a screen's snapshot; the screen is:\n" + actual_text;
    else
        result.report = "snapshot " + path + " differs from the screen:\n" + differences(expected, screen);
    result.report += write_snapshot_pictures(picture_stem(path), readable ? &expected : nullptr, screen, run);
    result.report += "  (TESSELINE_UPDATE_SNAPSHOTS=1 writes the screen as the snapshot)\n";
    return result;
}

// With caller "/src/menu_test.cpp" and name "main" the path is "/src/snapshots/main.txt". A
// relative caller is taken from the current directory, and a null one gives the snapshots folder
// there.
std::string snapshot_path(const std::string& name, const char* caller)
{
    fs::path source = caller != nullptr ? caller : "";
    if (source.is_relative())
        source = fs::current_path() / source;
    return (source.parent_path() / "snapshots" / (name + ".txt")).string();
}

snapshot_result check_snapshot(const pilot& run, const std::string& name, const char* caller)
{
    snapshot_result result = check_snapshot_file(run.screen(), snapshot_path(name, caller), run.screens());
    // Keys that could not be pressed fail the check even when the screen matches, and even after
    // an update, which has written the file by then.
    if (!run.failures().empty()) {
        result.matched = false;
        result.report += "keys the pilot could not press:\n" + run.failures();
    }
    return result;
}

std::ostream& operator<<(std::ostream& out, const snapshot_result& result)
{
    return out << (result.matched ? std::string("snapshot matched") : result.report);
}

} // namespace tesseline::testing
