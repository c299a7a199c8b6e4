// fuzz/api_fuzz.cpp -- the library's public calls with any 16-bit arguments,
// in any order.  AddressSanitizer keeps every call inside the page, the window
// save buffers and the caller's buffers (each exactly the size the call asks
// for); after every call the window table must hold together, nothing the
// library allocated may outlive its window, and a window call may change no
// cell outside the windows open before or after it.
// SPDX-License-Identifier: MIT

#include <cstring>
#include <string>
#include <vector>

#include <tesseline/screen.h>
#include <tesseline/tesseline.h>

#include "fuzz/fuzz.h"
#include "prim/prim.h"
#include "screen/screen.h"
#include "sys/sys.h"
#include "tests/support/window_rectangles.h"
#include "win/win.h"

namespace tesseline::fuzzing {
namespace {

using testing::a_cursor_lies_outside;
using testing::open_rectangles;
using testing::rectangle;

// Looks at the table from two sides, first slot by slot to count the open windows, then along the
// chain of links, and requires both to agree with open_count and with the number of live
// allocations. It changes nothing, so it can run after any operation.
void check_table()
{
    int in_use = 0;
    for (std::int16_t id = 0; id < max_windows; ++id) {
        const window_slot& slot = window_table[id];
        check(slot.in_use == 0 || slot.in_use == 1, "in_use is 0 or 1");
        // A free slot's other fields are not looked at, so whatever a closed window left in them
        // does not matter.
        if (slot.in_use != 1)
            continue;
        ++in_use;
        if (!(slot.top_row >= 1 && slot.bottom_row <= 25 && slot.left_col >= 1 && slot.right_col <= 80 &&
              slot.bottom_row > slot.top_row && slot.right_col > slot.left_col))
            fail("window " + std::to_string(id) + " lies on the screen, two rows and columns at least");
        check(slot.saved_cells != nullptr, "an open window has its save buffer");
    }
    check(open_count == in_use, "open_count counts the open slots");
    check((top_window == -1) == (in_use == 0), "top_window is -1 exactly when none is open");
    // The below chain from the top visits every open window once, and the
    // above links mirror it.
    int seen = 0;
    // Starting from -1 makes the first pass require that the top window has nothing above it;
    // after that each window must name the one visited just before.
    std::int16_t above = -1;
    for (std::int16_t id = top_window; id != -1; id = window_table[id].below) {
        check(id >= 0 && id < max_windows && window_table[id].in_use == 1, "the chain holds open windows only");
        check(window_table[id].above == above, "above mirrors below");
        // With 2 windows open, a chain that turns back on itself brings seen to 3 on the third
        // visit and fails here, where the loop would otherwise never reach -1.
        check(++seen <= in_use, "the chain has no loop");
        above = id;
    }
    check(seen == in_use, "the chain reaches every open window");
    check(live_allocations() == in_use, "nothing allocated outlives its operation or window");
}

// The exploding box draws a frame for every row or three columns it grows,
// each of some 2 x height calls: a rectangle hundreds of rows tall takes
// seconds.  Those are left to the tests; the fuzzer keeps to quick ones.
bool exploding_box_is_quick(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right)
{
    // A reversed rectangle gives a height or width of zero or less, hence the magnitudes below.
    // The full 25 by 80 screen makes 12 + 13 + 1 = 26 frames, and 26 * 55 = 1430 is quick; 300
    // rows by 80 columns makes 164 frames, and 164 * 330 = 54120 is left out.
    const long height = static_cast<long>(bottom) - top + 1;
    const long width = static_cast<long>(right) - left + 1;
    const long frames = (height < 0 ? -height : height) / 2 + (width < 0 ? -width : width) / 6 + 1;
    return frames * ((height < 0 ? -height : height) + 30) < 30000;
}

// An exactly sized buffer of rows x cols x 2 bytes for save_restore, or none
// when it would be too large to have.
bool rectangle_buffer(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right,
                      std::vector<std::uint8_t>& buffer)
{
    // A reversed rectangle counts as 0 rows or columns, so it gets an empty buffer and still goes
    // to save_restore. Rows 1 to 25 and columns 1 to 80 need 25 * 80 * 2 = 4000 bytes; 400 by 400
    // would need 320000, over the limit of 262144.
    const long rows = bottom < top ? 0 : static_cast<long>(bottom) - top + 1;
    const long cols = right < left ? 0 : static_cast<long>(right) - left + 1;
    const long bytes = rows * cols * 2;
    if (bytes > 256L << 10)
        return false;
    // The fill gives the bytes a known value, because a call that restores reads them without a
    // save having come first.
    buffer.assign(static_cast<std::size_t>(bytes), 0x5A);
    // A buffer of 0 bytes is still a distinct block: any byte of it is outside.
    buffer.shrink_to_fit();
    return true;
}

// Seven picks in eight give a small id, which has a fair chance of naming an open window: 0x13 is
// 19 and gives 3. Picks from 0xE0 up take a whole 16-bit value instead, to try ids far outside the
// table.
std::int16_t window_id(input& in)
{
    const std::uint8_t pick = in.byte();
    return pick < 0xE0 ? static_cast<std::int16_t>(pick % 8) : in.value();
}

// Each pass reads one operation and its arguments from the input, notes the state before the call,
// makes the call and compares. Windows, colours and the allocation setting carry over from pass to
// pass, so later calls meet what earlier ones left.
void run(input& in)
{
    while (in.more()) {
        const std::uint8_t op = in.byte() % 24;
        // This range must match the case numbers of the window calls below, which are also the
        // cases that set name for the failure messages.
        const bool window_call = op >= 13 && op <= 21;
        // A copy, since the calls write into the page itself and the old cells are needed for
        // comparison afterwards.
        const std::string before = std::string(reinterpret_cast<const char*>(video_page()), page_bytes);
        const std::vector<rectangle> open_before = open_rectangles();
        const bool cursor_outside = a_cursor_lies_outside();
        const std::int16_t color_before = current_color;
        const bool display_before = display_is_on();
        const char* name = "";
        switch (op) {
        case 0: {
            // The first argument is read in a statement of its own because C++ leaves the order of
            // evaluating a call's arguments open; two reads inside one call could make the same
            // input mean different things under different compilers. The cases below do likewise.
            const auto fg = in.value();
            color(fg, in.value());
            break;
        }
        case 1: {
            const auto row = in.value();
            locate(row, in.value());
            break;
        }
        case 2: place(in.value()); break;
        case 3: {
            const auto count = in.value();
            v_bar(count, in.value());
            break;
        }
        case 4: {
            const auto count = in.value();
            h_bar(count, in.value());
            break;
        }
        case 5: {
            const auto t = in.value(), l = in.value(), b = in.value(), r = in.value(), lines = in.value();
            scroll(t, l, b, r, lines, in.value());
            break;
        }
        case 6:
        case 7:
        case 8: {
            const auto t = in.value(), l = in.value(), b = in.value(), r = in.value();
            if (op == 6)
                box(t, l, b, r);
            else if (op == 7)
                minor_box(t, l, b, r);
            else if (exploding_box_is_quick(t, l, b, r))
                window(t, l, b, r);
            break;
        }
        case 9: {
            const std::string text = in.text(40);
            if (in.byte() & 1)
                tesseline::printf("%s", text.c_str());
            else
                tesseline::printf("%d%c%s", in.value(), in.byte(), text.c_str());
            break;
        }
        case 10: cls(); break;
        case 11: {
            const auto t = in.value(), l = in.value(), b = in.value(), r = in.value(), direction = in.value();
            std::vector<std::uint8_t> buffer;
            if (rectangle_buffer(t, l, b, r, buffer))
                save_restore(t, l, b, r, buffer.data(), direction);
            break;
        }
        case 12: {
            const std::int16_t count = in.value();
            // A count of zero or less gives two empty buffers, while the call still receives the
            // count as it came. The source is filled with 0x33 and the destination with zeros, so
            // a byte left uncopied shows in the comparison.
            std::vector<std::uint8_t> source(count > 0 ? static_cast<std::size_t>(count) : 0, 0x33);
            std::vector<std::uint8_t> destination(source.size());
            copy_bytes(source.data(), destination.data(), count);
            check(source == destination, "copy_bytes copies count bytes");
            break;
        }
        case 13: {
            name = "open_window";
            const auto t = in.value(), l = in.value(), b = in.value();
            const std::int16_t id = open_window(t, l, b, in.value());
            // Failure is judged by the page's bytes and by how many windows are open; check_table
            // then looks at the links.
            if (id == -1 && !(std::memcmp(video_page(), before.data(), page_bytes) == 0 &&
                              open_rectangles().size() == open_before.size()))
                fail("an open_window that fails changes nothing");
            break;
        }
        case 14:
        case 16: {
            name = op == 14 ? "close_window" : "activate";
            const auto id = window_id(in);
            if ((op == 14 ? close_window(id) : activate(id)) == -1 &&
                !(std::memcmp(video_page(), before.data(), page_bytes) == 0 &&
                  open_rectangles().size() == open_before.size()))
                fail(std::string("a failed ") + name + " changes nothing");
            break;
        }
        case 15: {
            name = "locate_window";
            const auto id = window_id(in);
            const auto row = in.value();
            locate_window(id, row, in.value());
            break;
        }
        case 17: {
            name = "color_window";
            const auto id = window_id(in);
            const auto fg = in.value();
            color_window(id, fg, in.value());
            break;
        }
        case 18: {
            name = "scroll_window";
            const auto id = window_id(in);
            const auto lines = in.value();
            scroll_window(id, lines, in.value());
            break;
        }
        case 19:
            name = "cls_window";
            cls_window(window_id(in));
            break;
        case 20: {
            name = "print_window";
            const auto id = window_id(in);
            print_window(id, in.text(60).c_str());
            break;
        }
        case 21: {
            name = "move_window";
            const auto id = window_id(in);
            move_window(id, in.value());
            break;
        }
        // Takes 0 to 3 from the input and affects later operations, not this one; 0 is also what
        // the entry point sets before and after the run.
        case 22: fail_allocation(in.byte() % 4); break;
        default:
            if (in.byte() & 1)
                display_off();
            else
                display_on();
            break;
        }
        check_table();
        // The other operations may change the colour, the display and cells anywhere, so they are
        // held to check_table alone.
        if (window_call) {
            if (current_color != color_before)
                fail(std::string(name) + " puts the caller's colour back");
            // One direction only: a window call that finds the display off may leave it either
            // way.
            if (display_before && !display_is_on())
                fail(std::string(name) + " leaves the display on");
            // Judged by the cursors as they stood before the call: if one already lay outside, the
            // cell comparison is skipped for this pass.
            if (!cursor_outside) {
                const auto [row, col] = testing::cell_changed_outside_windows(before, open_before);
                if (row != 0)
                    fail(std::string(name) + " changed cell " + std::to_string(row) + "," + std::to_string(col) +
                         " outside every window");
            }
        }
    }
}

} // namespace
} // namespace tesseline::fuzzing

// The library's state is global and libFuzzer runs many inputs in one process, so everything is
// reset first; otherwise a failure would depend on earlier inputs and could not be repeated from
// its own.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tesseline;
    fail_allocation(0);
    reset_windows();
    reset_primitives();
    reset_screen();
    fuzzing::input in{data, size};
    fuzzing::run(in);
    // Every window closes again, and takes its storage with it.
    fail_allocation(0);
    // Closing changes top_window, so it is read afresh each time until it is -1. A close that
    // failed would leave it in place, which is why the result is checked inside the loop.
    while (top_window != -1)
        fuzzing::check(close_window(top_window) == 0, "the top window closes");
    fuzzing::check(live_allocations() == 0, "closing every window frees everything");
    return 0;
}
