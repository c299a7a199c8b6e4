// examples/windows.cpp -- overlapping windows at the keyboard: Ins opens one at a
// place drawn from a seeded generator, the arrows move the top one, Tab brings
// the bottom one forward, typed text goes into the top one, PgDn scrolls it,
// Del closes it, Esc ends.  The status row shows the pile, top first.
// SPDX-License-Identifier: MIT
//
//   example-windows [--seed N | --seed=N] [host options]

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <tesseline/face.h>
#include <tesseline/host.h>

namespace {

using namespace tesseline::face;

constexpr int last_row = 24; // the windows keep off the status row, row 25

struct numbered_window {
    int number;
    text_window window;
};

// The windows from the bottom of the pile to the top.
struct desk {
    std::vector<numbered_window> pile;
    int opened = 0;
    std::mt19937 draw;
};

// A number from low to high, the same for the same seed on every machine.
int between(desk& d, int low, int high) { return low + static_cast<int>(d.draw() % unsigned(high - low + 1)); }

void open_one(desk& d)
{
    static const colour backgrounds[] = {colour::blue, colour::green,   colour::cyan,
                                         colour::red,  colour::magenta, colour::brown};
    const int rows = between(d, 6, 10), cols = between(d, 24, 40);
    const int top = between(d, 1, last_row - rows + 1), left = between(d, 1, 80 - cols + 1);
    const int number = ++d.opened;
    text_window window(top, left, top + rows - 1, left + cols - 1, colour::white, backgrounds[number % 6]);
    if (!window)
        return; // 255 windows are open
    window.print("window " + std::to_string(number) + "\n");
    d.pile.push_back({number, std::move(window)});
}

// The bottom window to the top.
void next_one(desk& d)
{
    if (d.pile.size() < 2)
        return;
    numbered_window bottom = std::move(d.pile.front());
    d.pile.erase(d.pile.begin());
    bottom.window.activate();
    d.pile.push_back(std::move(bottom));
}

void show_status(desk& d)
{
    std::string text = " top first:";
    for (auto w = d.pile.rbegin(); w != d.pile.rend() && text.size() < 19; ++w)
        text += " " + std::to_string(w->number);
    if (d.pile.empty())
        text += " none";
    text.resize(22, ' ');
    text += "Ins new \x18\x19\x1b\x1a move Tab next PgDn scroll Del close Esc end";
    set_colour(colour::black, colour::light_grey);
    // A bar under the text, and never a character in the last cell, which
    // would scroll the whole screen up.
    tesseline::locate(25, 1);
    tesseline::h_bar(80, ' ');
    print_at(25, 1, cp437_text{text.substr(0, 79)});
    // The hardware cursor back to where typing goes.
    if (!d.pile.empty()) {
        text_window& top = d.pile.back().window;
        top.locate(top.cursor().row, top.cursor().col);
    }
}

// The program's own arguments: --seed N or --seed=N, as the host's options
// are written.  False, after a message, for anything else.
bool read_seed(int argc, char** argv, unsigned long& seed)
{
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const char* number = nullptr;
        if (argument == "--seed" && i + 1 < argc)
            number = argv[++i];
        else if (argument.rfind("--seed=", 0) == 0)
            number = argv[i] + 7;
        char* end = nullptr;
        if (number != nullptr)
            seed = std::strtoul(number, &end, 10);
        if (end == nullptr || end == number || *end != '\0') {
            std::fprintf(stderr, "example-windows: '%s' is not --seed N (see --help)\n", argv[i]);
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    tesseline::host_options options;
    options.usage = "usage: example-windows [--seed N] [options]\n"
                    "  Ins opens a window, the arrows move the top one, Tab brings the bottom one\n"
                    "  forward, typed text goes into the top one, PgDn scrolls it, Del closes it,\n"
                    "  Esc ends.  --seed N: the same N, the same places (default: a new one each run).\n"
                    "options of the host:\n";
    // The host's options come out of argv first; the program's own are
    // checked before the host takes the terminal, so that a mistake is told
    // with no flash of the program's screen.
    if (auto end = tesseline::host_parse_options(argc, argv, options))
        return *end;
    unsigned long seed = std::random_device{}();
    if (!read_seed(argc, argv, seed))
        return 2;
    if (const int status = tesseline::host_start(options))
        return status;
    tesseline::host_guard guard;

    desk d;
    d.draw.seed(static_cast<std::mt19937::result_type>(seed));
    set_colour(colour::dark_grey, colour::black);
    for (int row = 1; row <= last_row; ++row)
        print_at(row, 1, std::string(80, '.'));
    for (;;) {
        show_status(d);
        const int key = next_key();
        text_window* top = d.pile.empty() ? nullptr : &d.pile.back().window;
        if (key == key_esc) {
            break;
        } else if (key == key_insert) {
            open_one(d);
        } else if (key == key_tab) {
            next_one(d);
        } else if (!top) {
            continue;
        } else if (key == key_delete) {
            d.pile.pop_back();
        } else if (key == key_page_down) {
            top->scroll_up();
        } else if (key == key_up) {
            top->move(direction::up);
        } else if (key == key_down && top->frame().bottom < last_row) {
            top->move(direction::down);
        } else if (key == key_left) {
            top->move(direction::left);
        } else if (key == key_right) {
            top->move(direction::right);
        } else if (key == key_enter) {
            top->print("\n");
        } else if (key >= ' ' && key <= 255) {
            const char ch = static_cast<char>(key);
            top->print(cp437_text{std::string_view(&ch, 1)});
        }
    }
    // The windows close as main returns, before the host stops.
    return 0;
}
