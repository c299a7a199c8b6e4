// demo/demo.h -- the tour: its entry, the colour rule, and what its parts
// (the question and title, the cascade, the pages, the walkthrough) share.
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace tesseline {

// ---- The tour's state -------------------------------------------------------------

// 1 once the monitor question was answered "Y" or "y"; 0 otherwise.  Every
// colour the tour asks for goes through tour_color, which reads it.
extern std::int16_t color_monitor;
// The id of the window of the page being shown (kept after it closes).
extern std::int16_t page_window;
// The id of the introduction window, open from page -1 to page -2.
extern std::int16_t intro_window;

// ---- Shared steps -------------------------------------------------------------------

// The colour rule: fg on a colour monitor, 7 (white) otherwise.  The
// background the tour passes with it is always 0.
std::int16_t tour_color(std::int16_t fg);
// One key read without echo, its code thrown away: every pause of the tour.
void key_wait();
// A busy count from 0 to 350 between two moves of a sliding window.  It reads
// no clock: the slides are as fast as the machine.
void short_pause();

// ---- The parts of the tour ------------------------------------------------------------

// The whole tour, from the monitor question to the screen put back, with the
// cursor at row 1, column 1 and no window open.
void tour_main();
// The ring of fourteen windows: opened, closed, opened the other way round,
// closed, and opened once more with the banner; then the introduction page.
void opening_cascade();
// Each ring window in turn slides across the screen, closes and gives way to
// its page; ends with page -2, which closes the introduction.
void choreography();
// Page -1 (the introduction, left open), -2 (closes it), or 0 to 13: a page
// window with its text, the prompt and a key wait, closed afterwards.  Any
// other number does nothing and reads no key.
void tour_page(std::int16_t page);
// Page 1's four overlapping windows, key by key; ends by closing the page
// window.  Runs inside tour_page(1), after its text and first key wait.
void window_walkthrough();

// ---- Texts ------------------------------------------------------------------------------

// The title: 18 strings making its 19 rows (the blank box row is printed twice).
constexpr int title_strings = 18;
extern const char* const title_rows[title_strings];
// The order in which the title's strings are printed, as indexes into title_rows.
constexpr int title_row_count = 19;
extern const int title_order[title_row_count];

// The prompt under every page: "Press any key to continue...".
extern const char page_prompt[];

} // namespace tesseline
