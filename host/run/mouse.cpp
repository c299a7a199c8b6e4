// host/run/mouse.cpp -- the mouse as the host keeps it for the program: the pointer
// and its hide count, the buttons held, the presses and releases counted, the
// events waiting for read_input; and the two ways input reaches it (a key
// script's mouse items, the terminal's reports), both turned into page cells.
// SPDX-License-Identifier: MIT

#include <algorithm>
#include <deque>

#include "host/run/run.h"

namespace tesseline {

// ---- State -----------------------------------------------------------------------

namespace {

struct button_count {
    int count = 0;
    std::int16_t row = 0, col = 0; // the cell of the last one counted
};

struct mouse_state_record {
    bool on = false;      // mouse_reset was called since the host started
    int hides = 1;        // the driver's hide count: the pointer shows at 0
    bool moves_asked = false;
    std::int16_t row = 13, col = 41; // the pointer's cell, 1-based
    std::int16_t held = 0;           // the buttons held, as bits
    button_count presses[3], releases[3];
    std::deque<input_event> events; // for read_input, oldest first
};

} // namespace

static mouse_state_record mouse;

// Bounded so that a program that asks the driver's way (mouse_presses) and
// never reads events does not gather them for ever; moves go first when it
// is full, as the ones that matter least once later ones have come.
constexpr std::size_t max_mouse_events = 64;

static std::int16_t bit_of(int button) { return static_cast<std::int16_t>(1 << button); }

// ---- The driver's calls -------------------------------------------------------------

void mouse_forget() { mouse = mouse_state_record{}; }

void mouse_begin()
{
    mouse = mouse_state_record{};
    mouse.on = true;
}

bool mouse_is_on() { return mouse.on; }

void mouse_show_step(bool show)
{
    if (show)
        mouse.hides = std::max(0, mouse.hides - 1);
    else
        ++mouse.hides;
}

bool mouse_pointer_shown() { return mouse.on && mouse.hides == 0; }

void mouse_ask_moves(bool on) { mouse.moves_asked = on; }

bool mouse_wants_moves() { return mouse.moves_asked || mouse_pointer_shown(); }

std::int16_t mouse_held(std::int16_t& row, std::int16_t& col)
{
    row = mouse.row;
    col = mouse.col;
    return mouse.held;
}

int mouse_take_count(int button, bool releases, std::int16_t& row, std::int16_t& col)
{
    if (button < 0 || button > 2)
        return -1;
    button_count& counted = (releases ? mouse.releases : mouse.presses)[button];
    const int count = counted.count;
    if (count > 0) {
        row = counted.row;
        col = counted.col;
    }
    counted.count = 0;
    return count;
}

// ---- Input coming in -----------------------------------------------------------------

static void queue_event(const input_event& event)
{
    if (mouse.events.size() >= max_mouse_events) {
        const auto move = std::find_if(mouse.events.begin(), mouse.events.end(),
                                       [](const input_event& e) { return e.kind == input_move; });
        mouse.events.erase(move != mouse.events.end() ? move : mouse.events.begin());
    }
    mouse.events.push_back(event);
}

static void count(button_count& counted, const mouse_input& input)
{
    ++counted.count;
    counted.row = input.row;
    counted.col = input.col;
}

void mouse_apply(const mouse_input& input)
{
    if (!mouse.on)
        return;
    mouse.row = input.row;
    mouse.col = input.col;
    input_event event;
    event.kind = input.kind;
    event.row = input.row;
    event.col = input.col;
    event.modifiers = input.modifiers;
    bool wanted = true;
    switch (input.kind) {
    case input_press:
        mouse.held |= bit_of(input.button);
        count(mouse.presses[input.button], input);
        event.button = input.button;
        break;
    case input_release:
        if (input.button < 0) {
            // A release that names no button (the oldest report form) lets
            // go of every button held: one event for each.
            for (int b = 0; b < 3; ++b)
                if (mouse.held & bit_of(b)) {
                    mouse_apply(mouse_input{input_release, static_cast<std::int16_t>(b), input.modifiers,
                                            input.row, input.col});
                }
            return;
        }
        mouse.held &= static_cast<std::int16_t>(~bit_of(input.button));
        count(mouse.releases[input.button], input);
        event.button = input.button;
        break;
    case input_move:
        // A move that names no button says none is held: a release that was
        // never seen (it came outside the page) is put right here.  A move
        // never holds a button of its own: only a press does, since
        // rxvt-unicode names the last button pressed in every move after it,
        // held or not, and a press outside the page is dropped with its drag.
        if (input.button < 0)
            mouse.held = 0;
        wanted = mouse.held != 0 || mouse.moves_asked;
        break;
    default: // the wheel
        break;
    }
    event.buttons = mouse.held;
    if (wanted)
        queue_event(event);
}

bool mouse_next_event(input_event& event)
{
    if (mouse.events.empty())
        return false;
    event = mouse.events.front();
    mouse.events.pop_front();
    return true;
}

void pointer_over(std::uint8_t* page)
{
    if (!mouse_pointer_shown())
        return;
    std::uint8_t& attribute = page[(mouse.row - 1) * screen_cols * 2 + (mouse.col - 1) * 2 + 1];
    attribute = static_cast<std::uint8_t>((attribute & 0x77) ^ 0x77);
}

bool mouse_pointer_at(int& row, int& col)
{
    row = mouse.row;
    col = mouse.col;
    return mouse_pointer_shown();
}

// ---- The two ways in -------------------------------------------------------------------

// The terminal's button code (SGR's Cb) as an input, kind and button set;
// false for a code that means nothing here (wheel left and right, the
// buttons past the third).
static bool input_of_code(int code, bool release, mouse_input& input)
{
    input.modifiers = static_cast<std::int16_t>(((code & 4) ? mouse_shift : 0) | ((code & 16) ? mouse_ctrl : 0) |
                                                ((code & 8) ? mouse_alt : 0));
    code &= ~(4 | 8 | 16);
    // The terminal counts left, middle, right; the driver left, right, middle.
    static const std::int16_t buttons[] = {mouse_left, mouse_middle, mouse_right, -1};
    if (code >= 64 && code <= 65 && !release) {
        input.kind = code == 64 ? input_wheel_up : input_wheel_down;
        input.button = -1;
        return true;
    }
    if (code >= 32 && code <= 35 && !release) {
        input.kind = input_move;
        input.button = buttons[code - 32];
        return true;
    }
    if (code >= 0 && code <= 2) {
        input.kind = release ? input_release : input_press;
        input.button = buttons[code];
        return true;
    }
    return false;
}

// The digits at s[at...] (at most four: no cell or code is longer) as a
// number, at moved past them; -1 when there are none.
static int number_at(std::string_view s, std::size_t& at)
{
    int value = 0;
    std::size_t digits = 0;
    while (at < s.size() && digits < 4 && s[at] >= '0' && s[at] <= '9') {
        value = value * 10 + (s[at++] - '0');
        ++digits;
    }
    return digits == 0 ? -1 : value;
}

std::size_t script_mouse_item(std::string_view script, std::size_t at, mouse_input& input, bool& meaningful)
{
    std::size_t i = at;
    if (script.substr(i, 3) != "\x1b[<")
        return 0;
    i += 3;
    int fields[3];
    for (int k = 0; k < 3; ++k) {
        fields[k] = number_at(script, i);
        if (fields[k] < 0 || i >= script.size())
            return 0;
        const char end = script[i++];
        if (k < 2 ? end != ';' : end != 'M' && end != 'm')
            return 0;
    }
    const bool release = script[i - 1] == 'm';
    input.col = static_cast<std::int16_t>(fields[1]);
    input.row = static_cast<std::int16_t>(fields[2]);
    meaningful = input_of_code(fields[0], release, input) && input.row >= 1 && input.row <= screen_rows &&
                 input.col >= 1 && input.col <= screen_cols;
    return i - at;
}

bool mouse_from_report(const mouse_report& report, const page_view& view, mouse_input& input)
{
    int row, col;
    if (!page_cell_at(view, report.row - 1, report.column - 1, row, col))
        return false;
    input.row = static_cast<std::int16_t>(row + 1);
    input.col = static_cast<std::int16_t>(col + 1);
    input.modifiers = static_cast<std::int16_t>(report.modifiers);
    input.button = static_cast<std::int16_t>(report.button);
    switch (report.kind) {
    case mouse_report::press: input.kind = input_press; break;
    case mouse_report::release: input.kind = input_release; break;
    case mouse_report::move: input.kind = input_move; break;
    case mouse_report::wheel_up: input.kind = input_wheel_up; break;
    case mouse_report::wheel_down: input.kind = input_wheel_down; break;
    }
    // A press names its button; one that names none is nothing to count.
    return input.kind != input_press || (input.button >= 0 && input.button <= 2);
}

} // namespace tesseline
