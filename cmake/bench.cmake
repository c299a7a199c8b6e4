# Benchmarks: each bench/*_bench.cpp is one program; those named *_ncurses_bench.cpp
# also link ncurses, the peer they are measured against (a benchmark-only dependency).
# SPDX-License-Identifier: MIT
find_package(benchmark REQUIRED)
# What the presenter's benchmarks share (frame records, the styles measured,
# callgrind's counts), built once for them all.
add_library(tesseline_bench_support OBJECT ${PROJECT_SOURCE_DIR}/bench/bench_support.cpp)
target_include_directories(tesseline_bench_support PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include)
target_link_libraries(tesseline_bench_support PRIVATE tesseline_internal)
tesseline_warnings(tesseline_bench_support)
file(GLOB bench_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/*_bench.cpp)
foreach(source IN LISTS bench_sources)
    get_filename_component(name ${source} NAME_WE)
    # The test kit's bench drives the list picker, where the kit is built.
    if(name MATCHES "^kit_" AND NOT TARGET tesseline_testing)
        continue()
    endif()
    add_executable(${name} ${source})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include)
    target_link_libraries(${name} PRIVATE tesseline_internal benchmark::benchmark tesseline_bench_support)
    if(name MATCHES "^tour_")
        # The tour runs in this process, and as a program of its own.
        target_link_libraries(${name} PRIVATE tesseline_tour)
        target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/spawn.cpp)
    endif()
    target_compile_definitions(${name} PRIVATE TESSELINE_DEMO="$<TARGET_FILE:tesseline-demo>")
    if(name MATCHES "^kept_rows_")
        # The list picker is among the pictures replayed (examples/ is
        # added after the benchmarks, so its target is named, not looked for).
        target_compile_definitions(${name} PRIVATE TESSELINE_PICKER="$<TARGET_FILE:example-picker>")
        add_dependencies(${name} example-picker tesseline-demo)
    endif()
    if(name MATCHES "^kit_")
        # The list picker's main, built once more as picker_main, as the
        # kit's own tests build it.
        add_library(${name}_picker OBJECT ${PROJECT_SOURCE_DIR}/examples/picker.cpp)
        target_compile_definitions(${name}_picker PRIVATE main=picker_main)
        target_link_libraries(${name}_picker PRIVATE tesseline_internal)
        target_link_libraries(${name} PRIVATE tesseline_testing ${name}_picker)
        target_compile_definitions(${name} PRIVATE TESSELINE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    endif()
    if(name MATCHES "_ncurses_bench$")
        set(CURSES_NEED_WIDE TRUE)
        find_package(Curses REQUIRED)
        target_include_directories(${name} PRIVATE ${CURSES_INCLUDE_DIRS})
        target_link_libraries(${name} PRIVATE ${CURSES_LIBRARIES} util)
    endif()
    tesseline_warnings(${name})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
endforeach()
