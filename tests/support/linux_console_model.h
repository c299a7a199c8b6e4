// tests/support/linux_console_model.h -- the Linux console's own reading of SGR,
// in front of the tests' terminal: what its pens show, bold and blink included.
// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "tests/support/terminal_model.h"

namespace tesseline::testing {

// The console in 16 colours, as it documents itself: 0 resets, 1 is bold
// (the bright half of the foreground), 22 normal intensity, 5 blink (on
// many setups the bright half of the background), 25 blink off, 4 and 24
// underline, 30-37 and 40-47 the colours, 39 and 49 the defaults; 90-97 are
// taken as 1 and 30-37 (and 30-37 never clear that bold), 100-107 as 40-47.
// Each SGR is played by those rules and handed on to the terminal model as
// the colours the console then shows (0-15 in the ANSI order): bold makes
// the foreground bright, and with bright_background blink makes the
// background bright instead of blinking.  Any other SGR parameter is noted
// in errors.  Everything else goes to the model as it came.
struct linux_console_model {
    terminal_model screen;
    bool bright_background;
    bool bold = false, blink = false, underline = false;
    int fg = -1, bg = -1; // 0-7, -1 the default (grey on black)
    std::string pending;  // an escape sequence not yet whole
    std::string errors;

    linux_console_model(int width, int height, bool bright_background)
        : screen(width, height), bright_background(bright_background)
    {
    }
    void feed(const std::string& bytes);
};

} // namespace tesseline::testing
