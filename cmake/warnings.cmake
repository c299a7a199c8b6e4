# Warnings every target of ours is built with; checking builds keep the assertions.
# SPDX-License-Identifier: MIT
function(tesseline_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    # GCC 12 at -O2 reports -Wrestrict inside the standard library's own
    # std::string operator+ (a known false positive of that release); nothing
    # of ours is concerned.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
    target_compile_definitions(${target} PRIVATE $<$<CONFIG:Debug>:TESSELINE_CHECKING=1>)
endfunction()
