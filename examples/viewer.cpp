// examples/viewer.cpp -- pages through a text file in a framed window: Up and Down
// a line, the wheel three, PgUp and PgDn a page, Home and End, q (or Esc) ends.  The file's UTF-8 is shown
// in code page 437 (a stand-in where the code page has no glyph).
// SPDX-License-Identifier: MIT
//
//   example-viewer FILE [host options]

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <tesseline/face.h>
#include <tesseline/host.h>

namespace {

using namespace tesseline::face;

constexpr int page_rows = 22;  // inside the frame on rows 1 to 24
constexpr int shown_cols = 77; // one short of the inside: a full row would wrap

// The file's lines in code page 437, tabs spread to every eighth column, each
// cut to what is shown (a cut line ends in »).  False when it cannot be read.
bool read_lines(const char* path, std::vector<std::string>& lines, std::string& error)
{
    std::FILE* file = std::fopen(path, "rb");
    std::string text;
    if (file) {
        char buffer[65536];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            text.append(buffer, n);
        if (std::ferror(file)) {
            error = std::strerror(errno);
            std::fclose(file);
            return false;
        }
        std::fclose(file);
    } else {
        error = std::strerror(errno);
        return false;
    }
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t to = text.find('\n', from);
        if (to == std::string::npos)
            to = text.size();
        std::string line;
        for (const char c : to_cp437(text.substr(from, to - from))) {
            if (c == '\t')
                line.append(8 - line.size() % 8, ' ');
            else if (c != '\r')
                line += c;
        }
        if (line.size() > shown_cols)
            line = line.substr(0, shown_cols - 1) + "\xAF";
        lines.push_back(line);
        from = to + 1;
    }
    return true;
}

void show_line(text_window& page, int row, const std::vector<std::string>& lines, int index)
{
    page.locate(row, 1);
    if (index < static_cast<int>(lines.size()))
        page.print(cp437_text{lines[static_cast<std::size_t>(index)]});
}

void show_page(text_window& page, const std::vector<std::string>& lines, int first)
{
    page.clear();
    for (int row = 1; row <= page_rows; ++row)
        show_line(page, row, lines, first + row - 1);
}

// One line down (key_down) or up (key_up), where there is one: the page moves
// and only the new line is drawn.
void scroll_one(text_window& page, const std::vector<std::string>& lines, int& first, int last_first, int key)
{
    if (key == key_down && first < last_first) {
        ++first;
        page.scroll_up();
        show_line(page, page_rows, lines, first + page_rows - 1);
    } else if (key == key_up && first > 0) {
        --first;
        page.scroll_down();
        show_line(page, 1, lines, first);
    }
}

void show_status(const std::string& name, int first, int count)
{
    const int last = std::min(first + page_rows, count);
    std::string text = " " + name + "  lines " + std::to_string(count ? first + 1 : 0) + "-" + std::to_string(last) +
                       " of " + std::to_string(count);
    text.resize(std::max<std::size_t>(text.size() + 2, 42), ' ');
    text += "\x18\x19 PgUp PgDn Home End   q quits";
    set_colour(colour::black, colour::cyan);
    // A bar under the text, and never a character in the last cell, which
    // would scroll the whole screen up.
    tesseline::locate(25, 1);
    tesseline::h_bar(80, ' ');
    print_at(25, 1, cp437_text{text.substr(0, 79)});
}

} // namespace

int main(int argc, char** argv)
{
    tesseline::host_options options;
    // The status line stays in view on a terminal of 20 to 24 rows, under
    // the band of the others (--keep-rows none shows the band alone).
    options.keep_rows = 1u << 24;
    options.usage = "usage: example-viewer [options] FILE\n"
                    "  pages through FILE: Up and Down a line, the wheel three, PgUp and PgDn a page,\n"
                    "  Home, End; q ends\n"
                    "options of the host:\n";
    // The host's options out of argv; the file read before the host takes
    // the terminal, so that one that cannot be read is told with no flash of
    // the program's screen.
    if (auto end = tesseline::host_parse_options(argc, argv, options))
        return *end;
    // A "--" before the file is the host's end of options (a web page's
    // URL gives the program's own arguments after one).
    const int file_at = argc > 1 && std::strcmp(argv[1], "--") == 0 ? 2 : 1;
    if (argc != file_at + 1) {
        std::fputs("example-viewer: name one file to view (see --help)\n", stderr);
        return 2;
    }
    std::vector<std::string> lines;
    std::string error;
    if (!read_lines(argv[file_at], lines, error)) {
        std::fprintf(stderr, "example-viewer: cannot read %s: %s\n", argv[file_at], error.c_str());
        return 2;
    }
    if (const int status = tesseline::host_start(options))
        return status;
    tesseline::host_guard guard;
    use_mouse(); // for the wheel

    const std::string path = argv[file_at];
    const std::string name = path.substr(path.find_last_of('/') + 1); // npos + 1 is 0
    const int count = static_cast<int>(lines.size());
    const int last_first = std::max(0, count - page_rows); // the first line of the last page
    text_window page(1, 1, 24, 80, colour::light_grey, colour::blue);
    int first = 0;
    show_page(page, lines, first);
    for (;;) {
        show_status(name, first, count);
        page.locate(1, 1);
        const input in = next_input();
        // A notch of the wheel is three lines, as viewers take it: Down or Up three times.
        const int notch = in.kind == input_kind::wheel_down ? key_down : in.kind == input_kind::wheel_up ? key_up : 0;
        if (notch != 0) {
            for (int line = 0; line < 3; ++line)
                scroll_one(page, lines, first, last_first, notch);
            continue;
        }
        const int key = in.kind == input_kind::key ? in.key : key_none;
        if (key == 'q' || key == 'Q' || key == key_esc)
            break;
        if (key == key_down || key == key_up) {
            scroll_one(page, lines, first, last_first, key);
        } else if (key == key_page_down || key == key_page_up || key == key_home || key == key_end) {
            const int to = key == key_page_down ? std::min(first + page_rows, last_first)
                           : key == key_page_up ? std::max(first - page_rows, 0)
                           : key == key_home    ? 0
                                                : last_first;
            if (to != first) {
                first = to;
                show_page(page, lines, first);
            }
        }
    }
    return 0;
}
