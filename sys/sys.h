// sys/sys.h -- the run-time services the library stands on: key read, console
// output, formatting, storage, the far byte copy, the one-thread check, and
// the calls into the host.
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <tesseline/tesseline.h>

namespace tesseline {

// ---- Memory and the far byte copy ---------------------------------------------
// A far address is a segment and an offset.  The display segments (B800h for
// colour, B000h for monochrome) name the adapter's 4000-byte display memory,
// offset 0 its first byte; data_segment() names the program's own memory, whose
// offsets carry a pointer.

constexpr std::uint16_t colour_segment = 0xB800;
constexpr std::uint16_t mono_segment = 0xB000;
constexpr std::uint16_t program_segment = 0x0DA7;
constexpr std::size_t display_memory_bytes = 4000;

// The adapter's display memory.  Only screen/ touches it by name.
extern std::uint8_t display_memory[display_memory_bytes];

// The far copy's general way, every case (sys/memory.cpp).  far_copy, below,
// comes here for all but its common case.
void far_copy_in_runs(std::uint16_t source_segment, std::uintptr_t source_offset, std::uint16_t destination_segment,
                      std::uintptr_t destination_offset, std::uint16_t count);

// count bytes between two places apart.  A row of the screen, 160 bytes at
// most, goes in 16-byte pieces, the last one ending at the row's end, with
// no call: the rectangle copy makes one a row, fifty for a full-screen
// exchange, and on them memcpy's call and choice of method cost as much as
// the copying.
inline void copy_apart(std::uint8_t* destination, const std::uint8_t* source, std::size_t count)
{
    if (count < 16 || count > 160) {
        std::memcpy(destination, source, count);
        return;
    }
    std::size_t i = 0;
    for (; i + 16 < count; i += 16)
        std::memcpy(destination + i, source + i, 16);
    std::memcpy(destination + count - 16, source + count - 16, 16);
}

// far_copy for a copy its caller knows to be the common case: between the
// program's memory and the page, wholly inside the page, the program's bytes
// apart from it.  Forwards one at a time is then the same as any copy.
// save_restore checks that once for a whole rectangle and copies its rows so.
inline void far_copy_checked(std::uint16_t source_segment, std::uintptr_t source_offset,
                             std::uint16_t /*destination_segment*/, std::uintptr_t destination_offset,
                             std::uint16_t count)
{
    if (source_segment == program_segment)
        copy_apart(display_memory + static_cast<std::uint16_t>(destination_offset),
                   reinterpret_cast<const std::uint8_t*>(source_offset), count);
    else
        copy_apart(reinterpret_cast<std::uint8_t*>(destination_offset),
                   display_memory + static_cast<std::uint16_t>(source_offset), count);
}

// Copy count bytes forwards, one at a time.  Bytes whose display-memory offset
// lies outside the 4000 bytes are not copied; other segments copy nothing.
// Inline, so that its common case (far_copy_checked) costs its checks and the
// copy and no call of its own; a copy past the page, a 16-bit offset
// wrapping at 64K, an unknown segment or overlapping bytes go the general way.
inline void far_copy(std::uint16_t source_segment, std::uintptr_t source_offset, std::uint16_t destination_segment,
                     std::uintptr_t destination_offset, std::uint16_t count)
{
    const bool to_page = source_segment == program_segment &&
                         (destination_segment == colour_segment || destination_segment == mono_segment);
    const bool from_page =
        destination_segment == program_segment && (source_segment == colour_segment || source_segment == mono_segment);
    if (to_page || from_page) {
        const auto at = static_cast<std::uint16_t>(to_page ? destination_offset : source_offset);
        const std::uintptr_t program = to_page ? source_offset : destination_offset;
        const auto page = reinterpret_cast<std::uintptr_t>(display_memory) + at; // past the page, a number only
        if (at + std::uint32_t{count} <= display_memory_bytes && (program >= page + count || page >= program + count)) {
            far_copy_checked(source_segment, source_offset, destination_segment, destination_offset, count);
            return;
        }
    }
    far_copy_in_runs(source_segment, source_offset, destination_segment, destination_offset, count);
}

// ---- Storage ------------------------------------------------------------------

// A block of bytes, or nullptr for 0 bytes or when none can be had.
void* allocate(std::size_t bytes);
// Give a block back; nullptr is ignored.
void release(void* block);
// Test switch: the nth allocation from now (1 = the next) fails; 0 turns it off.
void fail_allocation(int nth);
// Blocks allocated and not yet released.
int live_allocations();

// ---- Formatting -----------------------------------------------------------------

// The standard formatted print into destination, never past size bytes (NUL
// included).  Returns the full count the format produces.
int format_text(char* destination, std::size_t size, const char* format, std::va_list arguments);
int format_string(char* destination, std::size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

// ---- Keyboard and console -----------------------------------------------------------
// The key reads (read_key, key_waiting, read_key_within) are public: tesseline.h.

// Write ch at the cursor as the console does and return it (sys/console.cpp):
// the character goes into the cell at the cursor, which keeps its attribute,
// and the cursor moves on, to the next row after the last column; carriage
// return, line feed (out as carriage return, then line feed), backspace and
// bell act.  A line feed on the bottom row moves the screen up one line.
std::int16_t console_out(std::int16_t ch);

// ---- Code page 437 ------------------------------------------------------------------

// The UTF-8 of each code's glyph (0x00 a blank, 0x01-0x1F and 0x7F their
// graphic glyphs, 0xFF a no-break space), and the nearest plain ASCII
// character for fonts that lack the glyphs.
const char* cp437_utf8(std::uint8_t code);
char cp437_ascii(std::uint8_t code);
// The code whose glyph is the Unicode character code_point (ASCII as itself,
// so U+0000-U+007F give 00h-7Fh), or -1 when the code page has no such glyph.
int cp437_from_code_point(std::uint32_t code_point);

// ---- UTF-8 --------------------------------------------------------------------------
// (sys/utf8.cpp) One reader for every place that takes UTF-8, strict as the
// standard has it: no overlong forms, no surrogates (U+D800-U+DFFF), nothing
// past U+10FFFF.

// The character at s, where n bytes stand (n may be 0).  Returns its length,
// 1 to 4, with its code point in code, when it is well-formed; 0 when the n
// bytes are all the start of a well-formed character cut off at their end
// (more may come), or n is 0; -k when the first k bytes (1 to 3) are not
// UTF-8: a byte that begins no character, or the start of one broken off by
// the byte after it, which may begin the next.  code is set only for a
// well-formed character.
int utf8_decode(const char* s, std::size_t n, char32_t& code);

// ---- One thread ---------------------------------------------------------------------
// The library is single-threaded: its state is plain globals, with no lock.

// The first thread that calls this is the library's; from any other it writes
// "tesseline: called from a second thread; the library is single-threaded" to
// standard error and aborts (sys/threads.cpp).  Only checking builds
// (TESSELINE_CHECKING) call it, in the video services: every operation that
// draws passes through them, each window operation that changes the stacking
// order before it returns, and the walks along that order (which, torn by two
// threads, can loop for ever) at every step.  Other builds never call it.
void check_library_thread();

// ---- Calls into the host ------------------------------------------------------------
// Defined in host/.  With no host started they cost nothing and show nothing;
// a key read then ends the program (there is no keyboard).

// Video service `function` (02h, 03h, 06h, 07h, 09h, 0Fh) ran and touched `cells` cells.
void host_video_service(int function, int cells);
// A wait for vertical retrace is starting; returns when the retrace has come.
void host_retrace_wait();
// The next key code, 0 to 255.
int host_read_key();
// True when a key can be read without waiting.
bool host_key_waiting();
// The next key code, 0 to 255, or -1 when none came within milliseconds.
int host_read_key_within(int milliseconds);
// The mouse (the public calls are in sys/mouse.cpp).  With no host started
// there is none: the reset gives 0 and the other mouse calls do nothing and
// give 0; an input read ends the program as a key read does.
// The mouse's buttons (3), reporting turned on, everything reset; 0 for none.
int host_mouse_reset();
// One show (true) or hide of the pointer, counted as the driver counts them.
void host_mouse_show(bool show);
// The buttons held, as bits, and the pointer's cell (1-based).
int host_mouse_state(std::int16_t& row, std::int16_t& col);
// Presses (releases) of button since the last ask, the last one's cell in
// row and col when there was one; -1 for a button not 0, 1 or 2.
int host_mouse_count(int button, bool releases, std::int16_t& row, std::int16_t& col);
// Moves with no button held come as events (on), or not.
void host_mouse_moves(bool on);
// The next key or mouse event within milliseconds (negative: no limit);
// false when none came in time.
bool host_read_input(input_event& event, int milliseconds);

// ---- The video service the console writes through ------------------------------------
// Defined in screen/ (screen/screen.h declares them all).  The console's cells
// and cursor are the page's (<tesseline/screen.h>); its line feed on the
// bottom row scrolls the screen with the adapter's own service, as DOS's
// console output goes through the video BIOS.

void video_scroll_up(std::uint8_t lines, std::uint8_t attribute, std::uint8_t top, std::uint8_t left,
                     std::uint8_t bottom, std::uint8_t right);

} // namespace tesseline
