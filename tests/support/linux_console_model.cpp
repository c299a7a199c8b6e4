// tests/support/linux_console_model.cpp -- the Linux console's SGR rules played in
// front of the tests' terminal.
// SPDX-License-Identifier: MIT

#include "tests/support/linux_console_model.h"

#include <vector>

namespace tesseline::testing {

// Splits the incoming bytes into escape sequences and everything else. Each SGR changes the
// console's own pen state, and the screen then gets one SGR that starts from a reset and restates
// the whole pen, so the screen's pen never depends on what it was before. Other bytes reach the
// screen unchanged and in order. A sequence not yet whole waits in pending, so a caller may cut
// the stream at any byte.
static void play_sgr(linux_console_model& con, const std::string& params)
{
    std::vector<int> p;
    int value = 0;
    for (const char c : params) {
        if (c == ';') {
            p.push_back(value);
            value = 0;
        } else if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
        } else {
            // The return comes before any parameter is applied, so the pen stays as it was and the
            // screen gets nothing for this sequence.
            con.errors += "odd SGR parameters: " + params + "\n";
            return;
        }
    }
    p.push_back(value); // CSI m is CSI 0 m
    for (const int n : p) {
        if (n == 0) {
            con.bold = con.blink = con.underline = false;
            con.fg = con.bg = -1;
        } else if (n == 1) {
            con.bold = true;
        } else if (n == 22) {
            con.bold = false;
        } else if (n == 5) {
            con.blink = true;
        } else if (n == 25) {
            con.blink = false;
        } else if (n == 4) {
            con.underline = true;
        } else if (n == 24) {
            con.underline = false;
        } else if (n >= 30 && n <= 37) {
            con.fg = n - 30;
        } else if (n == 39) {
            con.fg = -1;
        } else if (n >= 40 && n <= 47) {
            con.bg = n - 40;
        } else if (n == 49) {
            con.bg = -1;
        } else if (n >= 90 && n <= 97) {
            con.bold = true;
            con.fg = n - 90;
        } else if (n >= 100 && n <= 107) {
            con.bg = n - 100;
        } else {
            con.errors += "SGR " + std::to_string(n) + " is not among the console's 16-colour pens\n";
        }
    }
    // What the console now shows, as the model's plain pen.
    const int fg = (con.fg < 0 ? 7 : con.fg) + (con.bold ? 8 : 0);
    // Blink is read here and again below: with bright_background it adds 8 to the background,
    // otherwise it is sent on as 5. Bold on red is 1 + 8 = 9, sent as 91.
    const int bg = (con.bg < 0 ? 0 : con.bg) + (con.blink && con.bright_background ? 8 : 0);
    std::string plain = "\x1b[0;" + std::to_string(fg < 8 ? 30 + fg : 90 + fg - 8) + ";" +
                        std::to_string(bg < 8 ? 40 + bg : 100 + bg - 8);
    if (con.blink && !con.bright_background)
        plain += ";5";
    if (con.underline)
        plain += ";4";
    con.screen.feed(plain + "m");
}

void linux_console_model::feed(const std::string& bytes)
{
    std::string through;
    for (const char c : bytes) {
        if (pending.empty() && c != '\x1b') {
            through += c;
            continue;
        }
        pending += c;
        if (pending.size() == 2 && c != '[') { // ESC and one byte: not an SGR
            through += pending;
            pending.clear();
        } else if (pending.size() > 2 && c >= 0x40 && c <= 0x7E) {
            // The size test above keeps '[' from ending the sequence, as it lies in 0x40-0x7E
            // itself. A sequence marked '?' is private and passes through even when it ends in m.
            if (c == 'm' && pending[2] != '?') {
                // The text gathered so far must be drawn before the pen changes, or it would take
                // on the new colours.
                screen.feed(through);
                through.clear();
                // Drops ESC, '[' and the final m: seven bytes of ESC[1;31m leave the four of
                // "1;31".
                play_sgr(*this, pending.substr(2, pending.size() - 3));
            } else {
                through += pending;
            }
            pending.clear();
        }
    }
    screen.feed(through);
}

} // namespace tesseline::testing
