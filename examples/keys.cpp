// examples/keys.cpp -- a page of every glyph in many colours, shown in the
// terminal, with the DOS codes of the keys typed echoed under it and the name of
// the last one; q ends.
// With --animate a window slides to and fro until the program is stopped.
// SPDX-License-Identifier: MIT

#include <cstdio>
#include <cstring>
#include <string>

#include <tesseline/face.h>
#include <tesseline/host.h>
#include <tesseline/tesseline.h>

namespace {

using namespace tesseline;

// All 256 codes in a 16 x 16 grid, each in an attribute of its own: every
// foreground on every background comes up, a quarter of them blinking.
void draw_page()
{
    color(7, 0);
    cls();
    color(14, 1);
    locate(1, 1);
    h_bar(80, ' ');
    locate(1, 3);
    tesseline::printf("TESSELINE keys: type keys to see the codes the key read gives; q ends");
    color(11, 0);
    box(2, 6, 19, 75);
    for (int code = 0; code < 256; ++code) {
        const int attribute = (code * 37 + 11) & 0xFF;
        color(static_cast<std::int16_t>(attribute & 15), static_cast<std::int16_t>(attribute >> 4));
        locate(static_cast<std::int16_t>(3 + code / 16), static_cast<std::int16_t>(9 + (code % 16) * 4));
        place(static_cast<std::int16_t>(code));
    }
    color(10, 0);
    locate(21, 3);
    tesseline::printf("keys:");
}

// Returns the column after the last code shown.
std::int16_t show_codes(const std::string& codes)
{
    // The latest codes that fit on the row, whole numbers only.
    std::string shown = codes;
    while (shown.size() > 74) {
        const std::size_t cut = shown.find(' ', 1);
        shown.erase(0, cut == std::string::npos ? shown.size() : cut);
    }
    color(15, 0);
    locate(22, 3);
    h_bar(76, ' ');
    locate(22, 3);
    tesseline::printf("%s", shown.c_str());
    return static_cast<std::int16_t>(3 + shown.size());
}

// The key's name under the codes: "last key: Alt-X".
void show_name(int key)
{
    color(14, 0);
    locate(23, 3);
    h_bar(40, ' ');
    locate(23, 3);
    tesseline::printf("last key: %s", face::to_cp437(keys::key_name(key)).c_str());
}

} // namespace

int main(int argc, char** argv)
{
    host_options options;
    options.usage = "usage: example-keys [--animate] [options]\n"
                    "  shows every glyph and the codes of the keys typed; q ends.  With --animate\n"
                    "  a window slides to and fro until the program is stopped.\n"
                    "options of the host:\n";
    // The host's options out of argv, the program's own checked, and only
    // then the terminal taken: a mistake is told with no flash of the screen.
    if (auto end = host_parse_options(argc, argv, options))
        return *end;
    const bool animate = argc == 2 && std::strcmp(argv[1], "--animate") == 0;
    if (argc > (animate ? 2 : 1)) {
        std::fprintf(stderr, "example-keys: unknown argument '%s' (see --help)\n", argv[animate ? 2 : 1]);
        return 2;
    }
    if (const int status = host_start(options))
        return status;
    host_guard guard;

    draw_page();
    if (animate) {
        color(15, 4);
        const std::int16_t id = open_window(5, 3, 12, 30);
        print_window(id, "sliding to and fro\n(stop me with a signal)");
        for (;;) {
            for (int step = 0; step < 40; ++step)
                move_window(id, 2);
            for (int step = 0; step < 40; ++step)
                move_window(id, 4);
        }
    }

    std::string codes;
    bool scan_next = false; // the code after a 0 is a scan code, never the q that ends
    for (;;) {
        locate(22, show_codes(codes));
        const int code = read_key();
        if (!scan_next && code == 'q')
            break;
        // A key without a character is 0 and then its scan code: together one key.
        if (!scan_next && code != 0)
            show_name(code);
        else if (scan_next)
            show_name(code * 256);
        scan_next = !scan_next && code == 0;
        codes += (codes.empty() ? "" : " ") + std::to_string(code);
    }
    color(7, 0);
    return 0;
}
