// sys/threads.cpp -- the library's one thread: the check, made in checking
// builds, that every call comes from the thread that called first.
// SPDX-License-Identifier: MIT

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "sys/sys.h"

namespace tesseline {

// The thread of the first call; none until then.  Atomic because the one
// case it is there for is two threads reaching it at once.
static std::atomic<std::thread::id> library_thread{};

void check_library_thread()
{
    const std::thread::id caller = std::this_thread::get_id();
    std::thread::id first{};
    if (library_thread.compare_exchange_strong(first, caller) || first == caller)
        return;
    // The page, the cursor and the window table are plain globals: a second
    // thread's call would leave them torn (the stacking order a loop that
    // never ends), so the program stops here instead, with a line that says why.
    std::fputs("tesseline: called from a second thread; the library is single-threaded\n", stderr);
    std::abort();
}

} // namespace tesseline
