// tests/sys/threads_test.cpp -- the library's one thread: a call from a second
// thread stops the program with a line that says why.
// SPDX-License-Identifier: MIT

#include <cstdint>
#include <thread>

#include <tesseline/tesseline.h>

#include "sys/sys.h"
#include "tests/support/fixture.h"

namespace tesseline {
namespace {

constexpr const char* second_thread_message = "tesseline: called from a second thread; the library is single-threaded";

using LibraryThread = testing::machine_test;

TEST_F(LibraryThread, TheFirstThreadGoesOnAndASecondIsStopped)
{
    // Made in every build: only the calls from the library are left out of
    // ordinary ones.
    check_library_thread();
    check_library_thread();
    EXPECT_DEATH(
        {
            std::thread other(check_library_thread);
            other.join();
        },
        second_thread_message);
    check_library_thread();
}

TEST_F(LibraryThread, TwoThreadsOpeningAndClosingWindowsAreStopped)
{
#ifndef TESSELINE_CHECKING
    GTEST_SKIP() << "the library checks its thread in checking builds (Debug) alone";
#else
    // Without the check this tears the stacking order until a walk along it
    // never ends; with it the second thread's first window stops the program.
    EXPECT_DEATH(
        {
            auto open_and_close = [] {
                for (int i = 0; i < 1000; ++i)
                    close_window(open_window(static_cast<std::int16_t>(1 + i % 10), 1, 20, 40));
            };
            std::thread other(open_and_close);
            open_and_close();
            other.join();
        },
        second_thread_message);
#endif
}

} // namespace
} // namespace tesseline
