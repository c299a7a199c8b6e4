# Fuzzers: each fuzz/*_fuzz.cpp is one libFuzzer program.  With TESSELINE_FUZZ
# the whole tree is built with clang's coverage for libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer; `make fuzz` builds and runs them.
# SPDX-License-Identifier: MIT
if(TESSELINE_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "the fuzzers need clang (CC=clang CXX=clang++)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

function(tesseline_add_fuzzers)
    file(GLOB fuzz_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/fuzz/*_fuzz.cpp)
    foreach(source IN LISTS fuzz_sources)
        get_filename_component(name ${source} NAME_WE)
        # tesseline-shot's fuzzer needs the tool's library, left out where
        # the libraries it draws with are missing.
        if(name STREQUAL "shot_fuzz" AND NOT TESSELINE_SHOT)
            continue()
        endif()
        add_executable(${name} ${source})
        target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include)
        target_link_libraries(${name} PRIVATE tesseline_internal)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
        # The presenter's fuzzer plays its output on the tests' terminal model.
        if(name STREQUAL "present_fuzz")
            target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/terminal_model.cpp)
        endif()
        if(name STREQUAL "shot_fuzz")
            target_link_libraries(${name} PRIVATE tesseline_shot)
            target_compile_definitions(${name} PRIVATE TESSELINE_SHOT_FONT="${TESSELINE_SHOT_FONT}")
        endif()
        tesseline_warnings(${name})
        set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
    endforeach()
endfunction()
