// examples/desktop.cpp -- overlapping windows at the mouse: a click raises a
// window, its top edge drags it, the [■] on its frame closes it, the wheel
// scrolls its text; Tab brings the bottom one up, q or Esc ends.
// SPDX-License-Identifier: MIT
//
//   example-desktop [host options]

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <tesseline/face.h>
#include <tesseline/host.h>

namespace {

using namespace tesseline::face;

constexpr int last_row = 24; // the windows keep off the help line, row 25

struct pane {
    text_window window;
    std::string title;
    std::vector<std::string> lines;
    colour fg, bg;
    int first = 0; // the line shown on the inside's first row
};

// The panes from the bottom of the pile to the top, as the screen shows them.
using pile = std::vector<pane>;

pane make_pane(int top, int left, int bottom, int right, colour fg, colour bg, std::string title,
               std::vector<std::string> lines)
{
    return {text_window(top, left, bottom, right, fg, bg), std::move(title), std::move(lines), fg, bg};
}

// The inside's rows, from the pane's first line on; cut one short of the
// inside's width, since a full row would wrap.
void show_text(pane& p)
{
    const rectangle f = p.window.frame();
    const int rows = f.bottom - f.top - 1, cols = f.right - f.left - 2;
    p.window.clear();
    for (int row = 1; row <= rows; ++row) {
        const int index = p.first + row - 1;
        if (index >= static_cast<int>(p.lines.size()))
            break;
        p.window.locate(row, 1);
        p.window.print(p.lines[static_cast<std::size_t>(index)].substr(0, static_cast<std::size_t>(cols)));
    }
}

// Write cp437 text at (row, col) a cell at a time, only where the top edge
// of this pane's window shows: the title and the close mark live on the
// frame, which the library redraws whenever a window goes up or down, so
// they are written again after every change, and never over a window that
// covers this one.
void write_on_edge(const pane& p, int row, int col, std::string_view cp437)
{
    for (std::size_t i = 0; i < cp437.size(); ++i) {
        const int at = col + static_cast<int>(i);
        if (p.window.part_at(row, at) == window_part::top_edge)
            put_cell(row, at, static_cast<unsigned char>(cp437[i]), p.fg, p.bg);
    }
}

// Every pane's title and close mark, where they show; the cursor hidden,
// since nothing here is typed into.
void decorate(const pile& desk)
{
    for (const pane& p : desk) {
        const rectangle f = p.window.frame();
        write_on_edge(p, f.top, f.left + 2, " " + p.title + " ");
        write_on_edge(p, f.top, f.right - 4, "[\xFE]");
    }
    hide_cursor();
}

// The mark that closes a window: the three cells of [■] on its top edge.
bool on_close_mark(const pane& p, int row, int col)
{
    const rectangle f = p.window.frame();
    return row == f.top && col >= f.right - 4 && col <= f.right - 2;
}

// The pane of window id, or desk.end() (for -1 too: an empty handle's id).
pile::iterator pane_of(pile& desk, int id)
{
    if (id < 0)
        return desk.end();
    return std::find_if(desk.begin(), desk.end(), [id](const pane& p) { return p.window.id() == id; });
}

// The pane whose window lies at (row, col), or desk.end().
pile::iterator pane_at(pile& desk, int row, int col) { return pane_of(desk, window_at(row, col).id); }

// Bring a pane's window up and put it last in the pile; its new place in
// the pile is returned.
pile::iterator raise(pile& desk, pile::iterator it)
{
    it->window.activate();
    std::rotate(it, it + 1, desk.end());
    return desk.end() - 1;
}

void show_desk()
{
    for (int row = 1; row <= last_row; ++row)
        write_at(row, 1, cp437_text{std::string(80, '\xB0')}, colour::light_blue, colour::blue);
    write_at(25, 1, std::string(80, ' '), colour::black, colour::cyan);
    write_at(25, 2, "click raises  drag the top edge  [■] closes  wheel scrolls  Tab next  q ends",
             colour::black, colour::cyan);
}

} // namespace

int main(int argc, char** argv)
{
    tesseline::host_options options;
    options.usage = "usage: example-desktop [options]\n"
                    "  windows at the mouse: click raises, the top edge drags, [\xE2\x96\xA0] closes, the wheel\n"
                    "  scrolls, Tab brings the bottom one up; q or Esc ends\n"
                    "options of the host:\n";
    options.takes_arguments = false;
    if (auto end = tesseline::host_start(argc, argv, options))
        return *end;
    tesseline::host_guard guard;
    use_mouse();
    show_pointer();
    show_desk();

    pile desk;
    desk.push_back(make_pane(2, 3, 12, 36, colour::white, colour::blue, "Notes",
                             {"Windows lie one over another.", "Click one to bring it up.",
                              "Drag it by its top edge:", "what it covered comes back", "cell for cell.", "",
                              "The wheel scrolls the text", "of the window under the", "pointer.", "",
                              "Tab brings up the window", "at the bottom of the pile."}));
    desk.push_back(make_pane(6, 28, 17, 62, colour::black, colour::cyan, "Colours",
                             {"black      dark grey", "blue       light blue", "green      light green",
                              "cyan       light cyan", "red        light red", "magenta    light magenta",
                              "brown      yellow", "light grey white", "", "Sixteen colours, as on",
                              "the old adapter."}));
    desk.push_back(make_pane(11, 10, 22, 44, colour::yellow, colour::red, "Mouse",
                             {"A press on a window raises it.", "A press on the top edge, then",
                              "a move with the button held,", "drags it.", "", "A click on the mark at the",
                              "right of the top edge closes", "the window.", "", "q or Esc ends."}));
    desk.push_back(make_pane(14, 48, 23, 78, colour::white, colour::magenta, "Pile",
                             {"The last window opened lies", "on top of the others.", "",
                              "Closing a window puts back", "what lay under it.", "", "Line 7", "Line 8",
                              "Line 9", "Line 10"}));
    for (pane& p : desk)
        show_text(p);
    decorate(desk);

    // While the left button holds a window by its top edge: the window and
    // where on the edge it was taken, so its frame follows the pointer.
    int dragged = -1;
    int grab_row = 0, grab_col = 0;
    for (;;) {
        const input in = next_input();
        if (in.kind == input_kind::key) {
            if (in.key == 'q' || in.key == 'Q' || in.key == key_esc)
                break;
            if (in.key == key_tab && !desk.empty())
                raise(desk, desk.begin());
        } else if (in.kind == input_kind::press && in.button == mouse_button::left) {
            // A new press ends any drag: the release of the last one may
            // have come outside the page, where it is dropped.
            dragged = -1;
            auto it = pane_at(desk, in.row, in.col);
            if (it == desk.end())
                continue;
            if (on_close_mark(*it, in.row, in.col)) {
                desk.erase(it); // the handle's end closes the window
            } else {
                it = raise(desk, it);
                if (it->window.part_at(in.row, in.col) == window_part::top_edge) {
                    const rectangle f = it->window.frame();
                    dragged = it->window.id();
                    grab_row = in.row - f.top;
                    grab_col = in.col - f.left;
                }
            }
        } else if (in.kind == input_kind::move && dragged >= 0 && is_held(in.buttons, mouse_button::left)) {
            const auto it = pane_of(desk, dragged);
            if (it == desk.end())
                continue;
            const rectangle f = it->window.frame();
            const int top = std::min(in.row - grab_row, last_row - (f.bottom - f.top));
            it->window.drag(top - f.top, in.col - grab_col - f.left);
        } else if (in.kind == input_kind::release && in.button == mouse_button::left) {
            dragged = -1;
        } else if (in.kind == input_kind::wheel_up || in.kind == input_kind::wheel_down) {
            auto it = pane_at(desk, in.row, in.col);
            if (it == desk.end())
                continue;
            const rectangle f = it->window.frame();
            const int rows = f.bottom - f.top - 1;
            const int most = std::max(0, static_cast<int>(it->lines.size()) - rows);
            const int first = std::clamp(it->first + (in.kind == input_kind::wheel_down ? 1 : -1), 0, most);
            if (first != it->first) {
                it->first = first;
                it = raise(desk, it); // a window's text is written with the window on top
                show_text(*it);
            }
        } else {
            continue;
        }
        decorate(desk);
    }
    return 0;
}
