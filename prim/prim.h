// prim/prim.h -- what the whole-screen primitives share inside the library.
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include <tesseline/tesseline.h>

namespace tesseline {

// The formatted print's one buffer: 499 characters and the terminating NUL.
constexpr int print_buffer_size = 500;
extern char print_buffer[print_buffer_size];

// current_color back to 7, as at program start.
void reset_primitives();

} // namespace tesseline
