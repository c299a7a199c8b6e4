# The test kit, <tesseline/testing.h>: the layer testing/ over the host's run
# room, as a library of its own (tesseline::testing), installed with a
# pkg-config file (tesseline-testing) beside the library's.  POSIX only: each
# run is a forked child, so neither a browser build nor Windows has it.  It
# reaches below the public headers (the key script's refill, the window
# table), so it is installed only with the static library, whose every name
# it can see; a shared build makes it for the tree's own tests alone.  Where
# tesseline-shot's libraries were found, its picture code is built in and a
# snapshot that does not match leaves PNG and GIF pictures.
# SPDX-License-Identifier: MIT
if(EMSCRIPTEN OR WIN32)
    set(TESSELINE_TESTING OFF)
    return()
endif()
set(TESSELINE_TESTING ON)

tesseline_layer_sources(testing_sources testing host/run host/transport host/input host/present win prim screen sys
    face tools)
if(TESSELINE_SHOT)
    list(FILTER testing_sources EXCLUDE REGEX "/testing/no_pictures\\.cpp$")
    # The drawing itself, compiled in: the installed archive then holds
    # everything but FreeType, libpng and giflib.
    file(GLOB testing_shot_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/shot/*.cpp)
    list(FILTER testing_shot_sources EXCLUDE REGEX "/main\\.cpp$")
    list(APPEND testing_sources ${testing_shot_sources})
else()
    list(FILTER testing_sources EXCLUDE REGEX "/testing/pictures\\.cpp$")
endif()
add_library(tesseline_testing STATIC ${testing_sources})
add_library(tesseline::testing ALIAS tesseline_testing)
set_target_properties(tesseline_testing PROPERTIES OUTPUT_NAME tesseline-testing EXPORT_NAME testing)
target_include_directories(tesseline_testing PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/include)
tesseline_warnings(tesseline_testing)
if(BUILD_SHARED_LIBS)
    target_link_libraries(tesseline_testing PUBLIC tesseline_internal)
else()
    target_link_libraries(tesseline_testing PUBLIC tesseline)
endif()
if(TESSELINE_SHOT)
    target_link_libraries(tesseline_testing PRIVATE Freetype::Freetype PNG::PNG GIF::GIF)
    target_compile_definitions(tesseline_testing PRIVATE TESSELINE_SHOT_FONT="${TESSELINE_SHOT_FONT}")
endif()
