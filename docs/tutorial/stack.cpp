// docs/tutorial/stack.cpp -- tutorial step 3: overlapping windows, the top one
// with the double frame; any key brings the bottom one up.
// SPDX-License-Identifier: MIT

#include <tesseline/host.h>
#include <tesseline/tesseline.h>

int main(int argc, char** argv)
{
    if (auto end = tesseline::host_start(argc, argv))
        return *end;
    tesseline::host_guard guard;
    tesseline::color(7, 0);
    tesseline::cls();

    // Three windows, each opened over the one before.
    std::int16_t ids[3];
    const std::int16_t colours[3] = {1, 2, 5};
    for (int i = 0; i < 3; ++i) {
        tesseline::color(15, colours[i]);
        ids[i] = tesseline::open_window(3 + 4 * i, 6 + 14 * i, 14 + 4 * i, 40 + 14 * i);
        tesseline::print_window(ids[i], i == 0 ? "First" : i == 1 ? "Second" : "Third");
    }
    // Each key brings the bottom window to the top; Esc ends.
    for (int turn = 0; tesseline::read_key() != 27; ++turn) {
        const std::int16_t bottom = ids[turn % 3];
        tesseline::activate(bottom);
        tesseline::print_window(bottom, "\nup again");
    }
    for (const std::int16_t id : ids)
        tesseline::close_window(id);
}
