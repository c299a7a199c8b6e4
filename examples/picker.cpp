// examples/picker.cpp -- a list picker on the C++ face alone: the first 30
// elements in a framed window, a highlight bar moved by the cursor keys,
// Enter for a details window on top (Esc closes it, Alt with an arrow moves
// it), a key bar on row 25, q ends.
// SPDX-License-Identifier: MIT
//
//   example-picker [host options]

#include <algorithm>
#include <cstdio>
#include <string>

#include <tesseline/face.h>
#include <tesseline/host.h>

namespace {

using namespace tesseline::face;

struct element {
    const char* symbol;
    const char* name;
    const char* mass; // standard atomic weight, as usually quoted
    const char* kind;
};

constexpr element elements[] = {
    {"H", "Hydrogen", "1.008", "nonmetal"},
    {"He", "Helium", "4.0026", "noble gas"},
    {"Li", "Lithium", "6.94", "alkali metal"},
    {"Be", "Beryllium", "9.0122", "alkaline earth metal"},
    {"B", "Boron", "10.81", "metalloid"},
    {"C", "Carbon", "12.011", "nonmetal"},
    {"N", "Nitrogen", "14.007", "nonmetal"},
    {"O", "Oxygen", "15.999", "nonmetal"},
    {"F", "Fluorine", "18.998", "halogen"},
    {"Ne", "Neon", "20.180", "noble gas"},
    {"Na", "Sodium", "22.990", "alkali metal"},
    {"Mg", "Magnesium", "24.305", "alkaline earth metal"},
    {"Al", "Aluminium", "26.982", "post-transition metal"},
    {"Si", "Silicon", "28.085", "metalloid"},
    {"P", "Phosphorus", "30.974", "nonmetal"},
    {"S", "Sulfur", "32.06", "nonmetal"},
    {"Cl", "Chlorine", "35.45", "halogen"},
    {"Ar", "Argon", "39.95", "noble gas"},
    {"K", "Potassium", "39.098", "alkali metal"},
    {"Ca", "Calcium", "40.078", "alkaline earth metal"},
    {"Sc", "Scandium", "44.956", "transition metal"},
    {"Ti", "Titanium", "47.867", "transition metal"},
    {"V", "Vanadium", "50.942", "transition metal"},
    {"Cr", "Chromium", "51.996", "transition metal"},
    {"Mn", "Manganese", "54.938", "transition metal"},
    {"Fe", "Iron", "55.845", "transition metal"},
    {"Co", "Cobalt", "58.933", "transition metal"},
    {"Ni", "Nickel", "58.693", "transition metal"},
    {"Cu", "Copper", "63.546", "transition metal"},
    {"Zn", "Zinc", "65.38", "transition metal"},
};
constexpr int count = static_cast<int>(sizeof elements / sizeof elements[0]);

// The list's window: its inside is rows 4 to 19 (16 items at a time) and
// columns 7 to 38.
constexpr int list_top = 3, list_left = 6, list_bottom = 20, list_right = 39;
constexpr int shown = list_bottom - list_top - 1;
constexpr int inside_cols = list_right - list_left - 1;

int period_of(int number) { return number <= 2 ? 1 : number <= 10 ? 2 : number <= 18 ? 3 : 4; }

// The text is cut or padded to width cells, so that a bar covers its row.
std::string fitted(std::string text, int width)
{
    text.resize(static_cast<std::size_t>(width), ' ');
    return text;
}

std::string list_line(int index)
{
    char line[64];
    std::snprintf(line, sizeof line, " %2d  %-2s  %s", index + 1, elements[index].symbol, elements[index].name);
    return fitted(line, inside_cols);
}

// One item's row of the list, in the bar's colours when it is the chosen one.
// Written in place, never printed: a print into the inside's last cell would
// scroll the window.
void show_item(text_window& list, int first, int index, int chosen)
{
    const int row = index - first + 1;
    if (row < 1 || row > shown)
        return;
    if (index == chosen)
        list.write_at(row, 1, list_line(index), colour::white, colour::blue);
    else
        list.write_at(row, 1, list_line(index), colour::black, colour::light_grey);
}

void show_list(text_window& list, int first, int chosen)
{
    for (int index = first; index < first + shown; ++index)
        show_item(list, first, index, chosen);
}

// The key bar on row 25, to column 80: written in place, so that its last
// cell does not scroll the screen.
void show_status(bool details, int chosen)
{
    const std::string keys = details ? " Esc closes   Alt+\x18\x19\x1B\x1A moves the window   q quits"
                                     : " \x18\x19 PgUp PgDn Home End move   Enter details   q quits";
    char where[32];
    std::snprintf(where, sizeof where, "%s  %d of %d ", elements[chosen].symbol, chosen + 1, count);
    const std::string right = where;
    write_at(25, 1, cp437_text{fitted(keys, 80 - static_cast<int>(right.size())) + right}, colour::black,
             colour::cyan);
}

text_window open_details(int index)
{
    const element& e = elements[index];
    text_window details(7, 30, 16, 72, colour::white, colour::cyan);
    details.locate(1, 3);
    details.print(e.name, colour::yellow, colour::cyan);
    char line[160];
    std::snprintf(line, sizeof line,
                  "\n\n  Symbol          %s\n  Atomic number   %d\n  Atomic mass     %s\n"
                  "  Period          %d\n  Kind            %s",
                  e.symbol, index + 1, e.mass, period_of(index + 1), e.kind);
    details.print(line);
    return details;
}

} // namespace

int main(int argc, char** argv)
{
    tesseline::host_options options;
    options.usage = "usage: example-picker [options]\n"
                    "  a list to pick from: Up, Down, PgUp, PgDn, Home and End move the bar; Enter shows the\n"
                    "  details, Esc closes them, Alt with an arrow moves them; q ends\n"
                    "options of the host:\n";
    options.takes_arguments = false;
    // The key bar stays in view on a terminal of 20 to 24 rows, under the
    // band of the others.
    options.keep_rows = 1u << 24;
    if (auto end = tesseline::host_start(argc, argv, options))
        return *end;
    tesseline::host_guard guard;

    set_colour(colour::light_grey, colour::blue);
    clear_screen();
    write_at(1, 1, fitted("  The elements, 1 to 30", 80), colour::yellow, colour::blue);
    text_window list(list_top, list_left, list_bottom, list_right, colour::black, colour::light_grey);
    text_window details;
    int first = 0, chosen = 0;
    show_list(list, first, chosen);
    for (;;) {
        show_status(details.is_open(), chosen);
        hide_cursor();
        const int key = next_key();
        if (key == 'q' || key == 'Q')
            break;
        if (details) {
            // The details window is on top: only its keys count, and the
            // list is left alone (writing to it would bring it up over them).
            if (key == key_esc)
                details.close();
            else if (key == key_alt_up)
                details.move(direction::up);
            else if (key == key_alt_down && details.frame().bottom < 24)
                details.move(direction::down); // never over the key bar
            else if (key == key_alt_left)
                details.move(direction::left);
            else if (key == key_alt_right)
                details.move(direction::right);
            continue;
        }
        if (key == key_enter) {
            details = open_details(chosen);
            continue;
        }
        const int to = key == key_up          ? chosen - 1
                       : key == key_down      ? chosen + 1
                       : key == key_page_up   ? chosen - (shown - 1)
                       : key == key_page_down ? chosen + (shown - 1)
                       : key == key_home      ? 0
                       : key == key_end       ? count - 1
                                              : chosen;
        const int was = chosen;
        chosen = std::clamp(to, 0, count - 1);
        if (chosen == was)
            continue;
        // The list moves only when the bar would leave it; otherwise the two
        // rows that change are all that is drawn.
        const int new_first = std::clamp(first, chosen - shown + 1, chosen);
        if (new_first != first) {
            first = new_first;
            show_list(list, first, chosen);
        } else {
            show_item(list, first, was, chosen);
            show_item(list, first, chosen, chosen);
        }
    }
    return 0;
}
