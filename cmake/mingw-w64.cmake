# cmake/mingw-w64.cmake -- the cross build for Windows: Debian's mingw-w64
# compilers (the posix thread model, for std::thread and friends), programs
# linked static so each .exe runs alone, and Wine to run them (ctest, tests).
# SPDX-License-Identifier: MIT
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(tesseline_mingw x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${tesseline_mingw}-gcc-posix ${tesseline_mingw}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${tesseline_mingw}-g++-posix ${tesseline_mingw}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${tesseline_mingw}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${tesseline_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No libstdc++-6.dll, libgcc_s_seh-1.dll or libwinpthread-1.dll beside the
# programs: everything of the compiler's is linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Debian's wine64 package keeps the loader out of PATH.
find_program(TESSELINE_WINE NAMES wine64 wine PATHS /usr/lib/wine DOC "Wine, to run the Windows programs here")
if(TESSELINE_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${TESSELINE_WINE})
endif()
