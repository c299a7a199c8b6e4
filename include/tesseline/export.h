// export.h -- TESSELINE_API, the mark on each call and datum of the public
// headers: the names a shared build of the library lets programs see, all
// else in it being hidden.
// SPDX-License-Identifier: MIT
#pragma once

// The build defines TESSELINE_BUILDING_SHARED while it compiles a shared
// library, and gives TESSELINE_SHARED to the programs that link one (the
// CMake package and pkg-config carry it); a static library needs neither,
// and the mark is then empty.  Windows names the two sides apart: the DLL
// exports, its programs import.
#if defined(_WIN32) || defined(__CYGWIN__)
#    if defined(TESSELINE_BUILDING_SHARED)
#        define TESSELINE_API __declspec(dllexport)
#    elif defined(TESSELINE_SHARED)
#        define TESSELINE_API __declspec(dllimport)
#    else
#        define TESSELINE_API
#    endif
#elif defined(TESSELINE_BUILDING_SHARED) || defined(TESSELINE_SHARED)
#    define TESSELINE_API __attribute__((visibility("default")))
#else
#    define TESSELINE_API
#endif
