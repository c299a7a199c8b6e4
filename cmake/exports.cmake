# cmake/exports.cmake -- what a shared build of the library lets programs see:
# the names the public headers mark TESSELINE_API (include/tesseline/export.h),
# every other name of the layers hidden; and tesseline_internal, the whole
# library for the tree's own programs that reach below the public headers.
# SPDX-License-Identifier: MIT
include(CheckLinkerFlag)

# tesseline_internal_library(library layer...): the layers' object libraries
# are compiled to show only their marked names when library is shared, and
# tesseline_internal is made of the same objects as a static library, so the
# tour, tesseline-shot, the tests and their tools, the benchmarks and the
# fuzzers keep every name they use.  Linking both into one program would give
# it two of each global (two pages, two window tables), so a program links one
# or the other.  In a static build the library already holds every name, and
# tesseline_internal is that library under another name: nothing is built twice.
function(tesseline_internal_library library)
    if(NOT BUILD_SHARED_LIBS)
        add_library(tesseline_internal ALIAS ${library})
        return()
    endif()
    set(objects)
    foreach(layer IN LISTS ARGN)
        set_target_properties(${layer} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
        target_compile_definitions(${layer} PRIVATE TESSELINE_BUILDING_SHARED)
        list(APPEND objects $<TARGET_OBJECTS:${layer}>)
    endforeach()
    # Programs of the shared library are told so (Windows imports its names).
    target_compile_definitions(${library} INTERFACE TESSELINE_SHARED)
    # Where the linker takes a list of names (GNU ld, gold, lld), the
    # standard library's names stay inside too (cmake/exports.map says why).
    set(map ${PROJECT_SOURCE_DIR}/cmake/exports.map)
    check_linker_flag(CXX "LINKER:--version-script=${map}" tesseline_linker_takes_version_script)
    if(tesseline_linker_takes_version_script)
        target_link_options(${library} PRIVATE "LINKER:--version-script=${map}")
        set_property(TARGET ${library} APPEND PROPERTY LINK_DEPENDS ${map})
    endif()
    add_library(tesseline_internal STATIC ${objects})
    target_include_directories(tesseline_internal PUBLIC ${PROJECT_SOURCE_DIR}/include ${PROJECT_BINARY_DIR}/include)
    target_compile_features(tesseline_internal INTERFACE cxx_std_17)
endfunction()
