// sys/memory.cpp -- the machine's memory as the far byte copy sees it: the
// adapter's display memory and the program's own.

#include "sys/sys.h"

namespace tesseline {

std::uint8_t display_memory[display_memory_bytes];

// Resolves one byte of a far address, or nullptr where nothing is there.
// Display offsets are 16-bit, as the adapter's are: they wrap at 64K.
static std::uint8_t* far_byte(std::uint16_t segment, std::uintptr_t offset)
{
    if (segment == program_segment)
        return reinterpret_cast<std::uint8_t*>(offset);
    if (segment == colour_segment || segment == mono_segment) {
        const std::uint16_t at = static_cast<std::uint16_t>(offset);
        return at < display_memory_bytes ? display_memory + at : nullptr;
    }
    return nullptr;
}

void far_copy(std::uint16_t source_segment, std::uintptr_t source_offset,
              std::uint16_t destination_segment, std::uintptr_t destination_offset,
              std::uint16_t count)
{
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::uint8_t* from = far_byte(source_segment, source_offset + i);
        std::uint8_t* to = far_byte(destination_segment, destination_offset + i);
        if (from != nullptr && to != nullptr)
            *to = *from;
    }
}

} // namespace tesseline
