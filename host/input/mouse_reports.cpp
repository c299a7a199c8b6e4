// host/input/mouse_reports.cpp -- what the terminal's mouse reports mean: the
// button byte of the SGR (1006), urxvt (1015) and legacy (ESC [ M) forms read
// into one mouse_report, in the terminal's own cells.
// SPDX-License-Identifier: MIT
//
// The button number Cb, in every form (the legacy and urxvt forms add 32):
//   bits 0-1   the button: 0 left, 1 middle, 2 right, 3 none (the legacy
//              and urxvt forms' release, which names no button)
//   +4 Shift, +8 Alt (Meta), +16 Ctrl
//   +32        a move (with the button held, or 3: none)
//   +64        the wheel: 64 up, 65 down (66, 67 left and right: dropped)
//   +128       the buttons past the wheel's: dropped

#include <tesseline/tesseline.h>

#include "host/input/key_meaning.h"

namespace tesseline {

// The terminal numbers the middle button 1 and the right 2; the library, as
// the old driver did, the other way round.
static int library_button(int terminal_button)
{
    switch (terminal_button) {
    case 0: return mouse_left;
    case 1: return mouse_middle;
    case 2: return mouse_right;
    default: return -1;
    }
}

// Cb at (column, row); sgr_release: the SGR form's final 'm'.  False for
// what is dropped.
static bool read_button_byte(int cb, int column, int row, bool sgr, bool sgr_release, mouse_report& report)
{
    if (cb < 0 || (cb & 128) || column < 1 || row < 1)
        return false;
    report = mouse_report{};
    report.column = column;
    report.row = row;
    if (cb & 4)
        report.modifiers |= mouse_shift;
    if (cb & 8)
        report.modifiers |= mouse_alt;
    if (cb & 16)
        report.modifiers |= mouse_ctrl;
    const int low = cb & 3;
    if (cb & 64) {
        // The wheel turns; it is never held, so a move or a release of it
        // is nothing a terminal means.
        if (low > 1 || (cb & 32) || sgr_release)
            return false;
        report.kind = low == 0 ? mouse_report::wheel_up : mouse_report::wheel_down;
        return true;
    }
    report.button = library_button(low);
    if (cb & 32) {
        report.kind = mouse_report::move;
        return true;
    }
    if (sgr) {
        // SGR names the button of a release; a press of none is noise,
        // but for rxvt-unicode's 31: its move before any button has been
        // pressed (32 plus the last button's number less one).
        if (low == 3 && !sgr_release) {
            if (cb != 31)
                return false;
            report.kind = mouse_report::move;
            report.button = -1;
            report.modifiers = 0;
            return true;
        }
        report.kind = sgr_release ? mouse_report::release : mouse_report::press;
        return true;
    }
    report.kind = low == 3 ? mouse_report::release : mouse_report::press;
    return true;
}

// The three numbers of "Cb;Cx;Cy", each of any length (kept from growing past
// what an int holds); false when there are not exactly three, or one is empty.
static bool three_numbers(std::string_view params, long (&n)[3])
{
    std::size_t field = 0;
    bool digits = false;
    n[0] = n[1] = n[2] = 0;
    for (const char c : params) {
        if (c == ';') {
            if (!digits || ++field > 2)
                return false;
            digits = false;
        } else if (c >= '0' && c <= '9') {
            digits = true;
            if (n[field] < 1'000'000'000)
                n[field] = n[field] * 10 + (c - '0');
        } else {
            return false; // ':' sub-parameters, or a marker: no report has them
        }
    }
    return digits && field == 2;
}

static int clamp_int(long v) { return v > 1'000'000'000 ? 1'000'000'000 : static_cast<int>(v); }

int csi_mouse_report(std::string_view marker, std::string_view params, std::string_view intermediates, char final,
                     mouse_report& report)
{
    if (!intermediates.empty() || (final != 'M' && final != 'm'))
        return -1;
    const bool sgr = marker == "<";
    if (!sgr && (!marker.empty() || final != 'M'))
        return -1;
    long n[3];
    if (!three_numbers(params, n))
        return -1;
    // urxvt's form adds 32 to the button number, as the legacy form does.
    const long cb = sgr ? n[0] : n[0] - 32;
    if (cb > 255)
        return 0;
    return read_button_byte(static_cast<int>(cb), clamp_int(n[1]), clamp_int(n[2]), sgr, final == 'm', report) ? 1
                                                                                                               : 0;
}

bool legacy_mouse_report(unsigned char b, unsigned char x, unsigned char y, mouse_report& report)
{
    // Each byte is 32 plus its value, the cells counted from 1: a byte below
    // 33 is a cell the form cannot carry (xterm sends 0 past column 223).
    if (b < 32 || x < 33 || y < 33)
        return false;
    return read_button_byte(b - 32, x - 32, y - 32, false, false, report);
}

} // namespace tesseline
