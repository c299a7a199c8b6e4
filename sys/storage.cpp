// sys/storage.cpp -- storage allocation and release, with the switch that
// makes the nth allocation fail for tests.
// SPDX-License-Identifier: MIT

#include <cstdlib>

#include "sys/sys.h"

namespace tesseline {

static int fail_countdown = 0;
static int live_blocks = 0;

void* allocate(std::size_t bytes)
{
    if (fail_countdown > 0 && --fail_countdown == 0)
        return nullptr;
    if (bytes == 0)
        return nullptr;
    void* block = std::malloc(bytes);
    if (block != nullptr)
        ++live_blocks;
    return block;
}

void release(void* block)
{
    if (block == nullptr)
        return;
    --live_blocks;
    std::free(block);
}

void fail_allocation(int nth) { fail_countdown = nth > 0 ? nth : 0; }

int live_allocations() { return live_blocks; }

} // namespace tesseline
