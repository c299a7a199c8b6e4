# Tests: one GoogleTest program per folder of tests/ (tests/<layer>/*_test.cpp),
# sharing the fixture in tests/support/; the tools the shell tests use
# (tests/tools/*.cpp, one program each, in the build folder's tests/).
# SPDX-License-Identifier: MIT

file(GLOB test_tool_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/tools/*.cpp)
# The tools are POSIX programs, for the shell tests of a Linux build.
if(WIN32)
    set(test_tool_sources)
endif()
foreach(source IN LISTS test_tool_sources)
    get_filename_component(name ${source} NAME_WE)
    add_executable(test-tool-${name} ${source})
    target_include_directories(test-tool-${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include)
    target_link_libraries(test-tool-${name} PRIVATE tesseline_internal)
    tesseline_warnings(test-tool-${name})
    set_target_properties(test-tool-${name} PROPERTIES OUTPUT_NAME ${name}
        RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
endforeach()

# A Windows build makes its own GoogleTest and leaves out what needs POSIX.
if(WIN32)
    include(cmake/windows_tests.cmake)
else()
    find_package(GTest)
endif()
if(NOT GTest_FOUND)
    message(WARNING "GoogleTest not found (Debian: libgtest-dev): the tests are not built")
    return()
endif()
include(GoogleTest)

file(GLOB support_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/support/*.cpp)
if(WIN32)
    list(FILTER support_sources EXCLUDE REGEX "${tesseline_windows_left_out}")
endif()
add_library(tesseline_test_support STATIC ${support_sources})
target_include_directories(tesseline_test_support PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include)
target_link_libraries(tesseline_test_support PUBLIC tesseline_internal GTest::gtest)
tesseline_warnings(tesseline_test_support)
target_compile_definitions(tesseline_test_support PRIVATE TESSELINE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

# A program's source built once more with its main renamed, linked into a
# test program with the test kit, whose pilot runs it as docs/testing.md shows.
function(tesseline_main_for_tests tests source main_name)
    add_library(${main_name}_for_tests OBJECT ${source})
    target_compile_definitions(${main_name}_for_tests PRIVATE main=${main_name})
    target_link_libraries(${main_name}_for_tests PRIVATE tesseline_internal)
    target_link_libraries(${tests} PRIVATE tesseline_testing ${main_name}_for_tests)
endfunction()

file(GLOB test_dirs LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/tests/*)
foreach(dir IN LISTS test_dirs)
    get_filename_component(name ${dir} NAME)
    file(GLOB sources CONFIGURE_DEPENDS ${dir}/*_test.cpp)
    if(WIN32)
        tesseline_windows_tests_filter(sources)
    endif()
    if(NOT IS_DIRECTORY ${dir} OR NOT sources)
        continue()
    endif()
    # The pictures' tests need the tool that draws them.
    if(name STREQUAL "shot" AND NOT TESSELINE_SHOT)
        continue()
    endif()
    # The test kit's tests, where the kit is built (not on Windows).
    if(name STREQUAL "testing" AND NOT TESSELINE_TESTING)
        continue()
    endif()
    # Tests that drive a program with the test kit's pilot (they include
    # <tesseline/testing.h>) are built where the kit is, and left out elsewhere.
    set(kit_sources)
    foreach(source IN LISTS sources)
        file(READ ${source} text)
        if(text MATCHES "#include <tesseline/testing\\.h>")
            list(APPEND kit_sources ${source})
        endif()
    endforeach()
    if(kit_sources AND NOT TESSELINE_TESTING)
        list(REMOVE_ITEM sources ${kit_sources})
        set(kit_sources)
    endif()
    if(NOT sources)
        continue()
    endif()
    add_executable(${name}_tests ${sources})
    target_link_libraries(${name}_tests PRIVATE tesseline_test_support GTest::gtest_main)
    if(name STREQUAL "demo")
        target_link_libraries(${name}_tests PRIVATE tesseline_tour)
    endif()
    if(name STREQUAL "testing")
        # The list picker's main, built once more as picker_main, for its
        # tests to run in their own process as docs/testing.md shows.
        add_library(testing_picker OBJECT ${PROJECT_SOURCE_DIR}/examples/picker.cpp)
        target_compile_definitions(testing_picker PRIVATE main=picker_main)
        target_link_libraries(testing_picker PRIVATE tesseline_internal)
        target_link_libraries(${name}_tests PRIVATE tesseline_testing testing_picker)
        # The guide's doctest example, where doctest is installed (Debian: doctest-dev).
        find_path(TESSELINE_DOCTEST_INCLUDE doctest/doctest.h)
        if(TESSELINE_DOCTEST_INCLUDE)
            add_executable(testing_doctest_guide ${dir}/guide_doctest.cpp)
            target_include_directories(testing_doctest_guide PRIVATE ${TESSELINE_DOCTEST_INCLUDE})
            target_link_libraries(testing_doctest_guide PRIVATE tesseline_testing testing_picker)
            add_test(NAME testing_doctest_guide COMMAND testing_doctest_guide WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
        endif()
    endif()
    if(name STREQUAL "docs")
        foreach(step hello windows stack move bounce mouse)
            add_dependencies(${name}_tests tutorial-${step})
        endforeach()
        # The mouse step's main as tutorial_mouse_main, for its pilot
        # (tests/docs/tutorial_test.cpp).
        if(kit_sources)
            tesseline_main_for_tests(${name}_tests ${PROJECT_SOURCE_DIR}/docs/tutorial/mouse.cpp tutorial_mouse_main)
        endif()
    endif()
    if(name STREQUAL "examples" AND kit_sources)
        # The desktop's main as desktop_main, for its pilot (tests/examples/desktop_test.cpp).
        tesseline_main_for_tests(${name}_tests ${PROJECT_SOURCE_DIR}/examples/desktop.cpp desktop_main)
    endif()
    if(name STREQUAL "examples")
        # The examples are run as programs (examples/CMakeLists.txt makes them).
        add_dependencies(${name}_tests example-hello example-windows example-viewer example-keys
            example-primitives example-desktop)
        add_dependencies(${name}_tests example-picker)
    endif()
    if(name STREQUAL "shot")
        target_link_libraries(${name}_tests PRIVATE tesseline_shot)
        target_compile_definitions(${name}_tests PRIVATE TESSELINE_SHOT_FONT="${TESSELINE_SHOT_FONT}"
            TESSELINE_SHOT="$<TARGET_FILE:tesseline-shot>")
        add_dependencies(${name}_tests tesseline-shot)
    endif()
    target_compile_definitions(${name}_tests PRIVATE
        TESSELINE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        TESSELINE_BINARY_DIR="${PROJECT_BINARY_DIR}"
        TESSELINE_DEMO="$<TARGET_FILE:tesseline-demo>")
    add_dependencies(${name}_tests tesseline-demo)
    tesseline_warnings(${name}_tests)
    # Suites named *Slow take seconds (minutes under the sanitizers): they
    # carry the label "slow", so `ctest -LE slow` leaves them out.
    gtest_discover_tests(${name}_tests WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DISCOVERY_TIMEOUT 60
        TEST_FILTER "-*Slow.*${tesseline_tests_skipped}")
    gtest_discover_tests(${name}_tests WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DISCOVERY_TIMEOUT 60
        TEST_FILTER "*Slow.*" PROPERTIES LABELS slow TIMEOUT 600)
endforeach()

# Shell tests (tests/*/*.sh): each script is one test, run with the build folder as argument.
file(GLOB shell_tests CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/*/*_test.sh)
# tests/win32/ runs a Windows build's programs under Wine; the others run a Linux build's.
if(WIN32)
    list(FILTER shell_tests INCLUDE REGEX "/tests/win32/")
else()
    list(FILTER shell_tests EXCLUDE REGEX "/tests/win32/")
endif()
foreach(script IN LISTS shell_tests)
    get_filename_component(name ${script} NAME_WE)
    # A consumer built against a sanitized library would need the sanitizers too.
    if(TESSELINE_SANITIZE AND script MATCHES "/tests/install/|/readme_commands_test")
        continue()
    endif()
    add_test(NAME ${name} COMMAND bash ${script} ${PROJECT_BINARY_DIR} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
    # The tests in real terminals (tmux, X terminals) take seconds each:
    # ctest -LE terminal leaves them out.
    if(name MATCHES "_(tmux|x11)_test$")
        set_tests_properties(${name} PROPERTIES LABELS terminal)
    endif()
    # The X terminal tests time windows and shots: one at a time, so one
    # does not slow another past its waits.
    if(name MATCHES "_x11_test$")
        set_tests_properties(${name} PROPERTIES RESOURCE_LOCK x11)
    endif()
endforeach()
