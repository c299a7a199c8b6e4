// sys/memory.cpp -- the machine's memory as the far byte copy sees it: the
// adapter's display memory and the program's own.
// SPDX-License-Identifier: MIT

#include <cstring>

#include "sys/sys.h"

namespace tesseline {

std::uint8_t display_memory[display_memory_bytes];

// One side of a far copy: a region of memory, or nothing (an unknown
// segment).  Display offsets are 16-bit, as the adapter's are: they wrap at
// 64K, and only the first 4000 bytes are memory.
struct far_side {
    std::uint8_t* base; // the byte at offset 0 (program memory: address 0)
    std::uintptr_t offset;
    bool display;
};

static far_side resolve(std::uint16_t segment, std::uintptr_t offset)
{
    if (segment == program_segment)
        return {nullptr, offset, false};
    if (segment == colour_segment || segment == mono_segment)
        return {display_memory, offset, true};
    return {nullptr, 0, true}; // nothing there: every byte falls outside
}

// From byte i of the copy on, how many bytes keep the same standing (there or
// not), and whether they are there.
static std::uint32_t run_at(const far_side& side, std::uint32_t i, std::uint32_t left, bool& there)
{
    if (!side.display) {
        there = true;
        return left;
    }
    const auto at = static_cast<std::uint16_t>(side.offset + i);
    there = side.base != nullptr && at < display_memory_bytes;
    const std::uint32_t run = there ? display_memory_bytes - at : 0x10000u - at;
    return run < left ? run : left;
}

static std::uint8_t* address(const far_side& side, std::uint32_t i)
{
    if (!side.display)
        return reinterpret_cast<std::uint8_t*>(side.offset + i);
    return side.base + static_cast<std::uint16_t>(side.offset + i);
}

// Every case of the far copy.  far_copy (sys.h) does the common one itself,
// inline, and comes here for the rest.
void far_copy_in_runs(std::uint16_t source_segment, std::uintptr_t source_offset, std::uint16_t destination_segment,
                      std::uintptr_t destination_offset, std::uint16_t count)
{
    const far_side from = resolve(source_segment, source_offset);
    const far_side to = resolve(destination_segment, destination_offset);
    // In runs over which neither side crosses the end of display memory or
    // the 64K wrap; each run is copied forwards, one byte after the other, so
    // an overlapping copy behaves as the byte loop would.
    for (std::uint32_t i = 0; i < count;) {
        bool from_there, to_there;
        std::uint32_t run = run_at(from, i, count - i, from_there);
        run = run_at(to, i, run, to_there);
        if (from_there && to_there) {
            const std::uint8_t* source = address(from, i);
            std::uint8_t* destination = address(to, i);
            if (destination <= source || destination >= source + run)
                std::memmove(destination, source, run);
            else
                for (std::uint32_t k = 0; k < run; ++k)
                    destination[k] = source[k];
        }
        i += run;
    }
}

} // namespace tesseline
