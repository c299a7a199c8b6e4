// tests/demo/tour_golden_test.cpp -- every key wait's screen of the whole tour,
// as text, against the renderings kept in tests/golden/.  Any change to what
// the tour shows shows up there in review.  TESSELINE_UPDATE_GOLDEN=1 writes
// the renderings afresh instead of comparing.

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/demo/tour_run.h"

namespace tesseline::testing {
namespace {

// Code page 437 as Unicode; 00h shows as a blank and FFh as a no-break space.
const char32_t cp437[257] =
    U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
    U" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~⌂"
    U"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌"
    U"█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";

void append_utf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// One screen: a heading with the cursor (1-based), the 25 rows of glyphs
// between bars, then the 25 rows of attributes in hex.
std::string render(const screen_record& r, const std::string& heading)
{
    static const char hex[] = "0123456789abcdef";
    std::ostringstream out;
    out << "== " << heading << ", cursor " << r.cursor_row() + 1 << "," << r.cursor_col() + 1 << "\n";
    for (int row = 1; row <= 25; ++row) {
        std::string line = "|";
        for (int col = 1; col <= 80; ++col)
            append_utf8(line, cp437[r.ch(row, col)]);
        out << line << "|\n";
    }
    for (int row = 1; row <= 25; ++row) {
        std::string line;
        for (int col = 1; col <= 80; ++col) {
            line += hex[r.attr(row, col) >> 4];
            line += hex[r.attr(row, col) & 15];
        }
        out << line << "\n";
    }
    return out.str();
}

std::string render_tour(const std::vector<screen_record>& records)
{
    std::string text;
    for (std::size_t i = 0; i < records.size(); ++i)
        text += render(records[i], i + 1 == records.size() ? "after the tour" : "key read " + std::to_string(i + 1));
    return text;
}

void check_against_golden(const std::string& file, const std::string& rendering)
{
    const std::string path = std::string(TESSELINE_SOURCE_DIR) + "/tests/golden/" + file;
    const char* update = std::getenv("TESSELINE_UPDATE_GOLDEN");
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
        const bool more_a = static_cast<bool>(std::getline(a, want));
        const bool more_b = static_cast<bool>(std::getline(b, got));
        if (more_b && got.rfind("== ", 0) == 0)
            heading = got;
        if (!more_a && !more_b)
            break;
        if (want != got || more_a != more_b) {
            ADD_FAILURE() << path << " differs at line " << line << " (" << heading << "):\n  golden: " << want
                          << "\n  now:    " << got
                          << "\nIf the change is meant, run the test with TESSELINE_UPDATE_GOLDEN=1 and review the diff.";
            return;
        }
    }
}

TEST(TourGolden, ColourTourShowsWhatItShowedBefore)
{
    const tour_result run = run_tour(tour_keys('y'));
    ASSERT_EQ(run.records.size(), 40u);
    check_against_golden("tour_colour.txt", render_tour(run.records));
}

TEST(TourGolden, MonochromeTourShowsWhatItShowedBefore)
{
    const tour_result run = run_tour(tour_keys('n'));
    ASSERT_EQ(run.records.size(), 40u);
    check_against_golden("tour_monochrome.txt", render_tour(run.records));
}

} // namespace
} // namespace tesseline::testing
