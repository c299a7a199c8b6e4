# cmake/windows_tests.cmake -- the tests of a Windows build (cmake/mingw-w64.cmake):
# GoogleTest built from its sources with the cross compiler, the test files that
# need POSIX (a pty, fork, tmux) left out, and the rest run under Wine by ctest.
# SPDX-License-Identifier: MIT

# Debian's googletest package holds the sources; a build of them for Linux
# would not link into a Windows program.
set(TESSELINE_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources, built for the Windows tests")
if(EXISTS ${TESSELINE_GTEST_SOURCE}/CMakeLists.txt)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    # Its own CMake names the targets GTest::gtest and GTest::gtest_main.
    add_subdirectory(${TESSELINE_GTEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    set(GTest_FOUND TRUE)
else()
    set(GTest_FOUND FALSE)
    message(WARNING "GoogleTest's sources not found (Debian: googletest, in /usr/src/googletest)")
endif()

# The tests are listed when ctest runs, under Wine, not at each build.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

# Test files that need what Windows has not: a pseudo-terminal, fork, tmux,
# POSIX's environment calls, or the test support that runs programs as
# children (tests/support/headless.cpp, spawn.cpp).  They are found by what
# they include and call, so that a test written tomorrow with a pty is left
# out too; tesseline_windows_left_out names the support files themselves.
set(tesseline_windows_left_out "/tests/support/(spawn|headless)\\.cpp$")
set(tesseline_posix_uses "#include <(poll|spawn|stdio_ext|pty|termios|unistd|sys/[a-z]+)\\.h>|#include \"tests/(support/(headless|spawn)|host/pty_child|demo/tour_run)\\.h\"|::(setenv|unsetenv|fork|pipe|mkdtemp|mkstemp)\\(")
function(tesseline_windows_tests_filter var)
    set(kept)
    foreach(source IN LISTS ${var})
        file(READ ${source} text)
        string(REGEX MATCH "${tesseline_posix_uses}" use "${text}")
        if(use STREQUAL "")
            list(APPEND kept ${source})
        endif()
    endforeach()
    set(${var} ${kept} PARENT_SCOPE)
endfunction()

# Tests whose death messages are matched by regular expressions that
# GoogleTest's own simple ones (all it has on Windows) cannot read: no | and
# no [...].  Their files run here all the same.
set(tesseline_tests_skipped ":RunTimeDeath.KeyReadWithNoKeyboardEndsTheProgram")
string(APPEND tesseline_tests_skipped ":mouse_run_test.ScriptRunningOutAtReadInputAsksTheRefillThenEnds")

# The Wine tests' own program (tests/win32/kept_output.cpp), beside the tests.
add_executable(test-win32-kept-output ${PROJECT_SOURCE_DIR}/tests/win32/kept_output.cpp)
target_link_libraries(test-win32-kept-output PRIVATE tesseline)
tesseline_warnings(test-win32-kept-output)
set_target_properties(test-win32-kept-output PROPERTIES OUTPUT_NAME kept_output
    RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
