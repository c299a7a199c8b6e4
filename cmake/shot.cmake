# tesseline-shot, the tool that draws page records and recordings as PNG
# pictures and GIF animations.  Built when FreeType, libpng, giflib and the PC
# font (Debian: libfreetype-dev libpng-dev libgif-dev fonts-pc) are found;
# left out, with a message, otherwise.
# SPDX-License-Identifier: MIT
find_package(Freetype)
find_package(PNG)
find_package(GIF)
find_file(TESSELINE_SHOT_FONT Px_IBM_VGA8.ttf
    PATHS /usr/share/fonts /usr/local/share/fonts PATH_SUFFIXES pc truetype/pc
    DOC "The TrueType PC font of 8 x 16 glyphs that tesseline-shot draws with")

# Each need: the variable that is true when it was found, then what to tell.
set(missing)
foreach(need
        "FREETYPE_FOUND;FreeType (libfreetype-dev)"
        "PNG_FOUND;libpng (libpng-dev)"
        "GIF_FOUND;giflib (libgif-dev)"
        "TESSELINE_SHOT_FONT;the PC font Px_IBM_VGA8.ttf (fonts-pc)")
    list(GET need 0 found)
    list(GET need 1 what)
    if(NOT ${found})
        list(APPEND missing "${what}")
    endif()
endforeach()
if(missing)
    list(JOIN missing ", " missing)
    message(STATUS "tesseline-shot is left out: missing ${missing}")
    set(TESSELINE_SHOT OFF)
    return()
endif()
set(TESSELINE_SHOT ON)

file(GLOB shot_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/shot/*.cpp)
list(FILTER shot_sources EXCLUDE REGEX "/main\\.cpp$")
# Everything but the command line, so that the tests can draw pages too.
add_library(tesseline_shot STATIC ${shot_sources})
target_include_directories(tesseline_shot PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/include)
target_link_libraries(tesseline_shot PUBLIC tesseline_internal Freetype::Freetype PNG::PNG GIF::GIF)
tesseline_warnings(tesseline_shot)

add_executable(tesseline-shot ${PROJECT_SOURCE_DIR}/tools/shot/main.cpp)
target_link_libraries(tesseline-shot PRIVATE tesseline_shot)
target_compile_definitions(tesseline-shot PRIVATE TESSELINE_SHOT_FONT="${TESSELINE_SHOT_FONT}")
tesseline_warnings(tesseline-shot)
set_target_properties(tesseline-shot PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
install(TARGETS tesseline-shot RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
