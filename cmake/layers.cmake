# The layers: one object library per folder, and a check at configure time that a
# layer's sources include only their own folder, the folders below them and the
# public headers.  A layer that reaches upward fails the build.
# SPDX-License-Identifier: MIT

function(tesseline_check_includes layer)
    set(allowed ${layer} ${ARGN})
    file(GLOB files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${layer}/*.cpp ${PROJECT_SOURCE_DIR}/${layer}/*.h)
    foreach(file IN LISTS files)
        file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z_]+/")
        foreach(line IN LISTS lines)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([a-z_]+)/.*" "\\1" used "${line}")
            if(NOT used IN_LIST allowed)
                message(FATAL_ERROR "${file}: layer '${layer}' may not include '${used}/' (allowed: ${allowed})")
            endif()
        endforeach()
    endforeach()
endfunction()

# tesseline_layer_sources(VAR layer below...): the layer's sources, includes
# checked, less those this build leaves out (tesseline_left_out, paths from the
# top of the tree: the other transport's files).
function(tesseline_layer_sources var layer)
    tesseline_check_includes(${layer} ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${layer}/*.cpp)
    foreach(file IN LISTS tesseline_left_out)
        list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/${file})
    endforeach()
    set(${var} ${sources} PARENT_SCOPE)
endfunction()

function(tesseline_layer layer)
    tesseline_layer_sources(sources ${layer} ${ARGN})
    add_library(tesseline_${layer} OBJECT ${sources})
    target_include_directories(tesseline_${layer} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include
        ${PROJECT_BINARY_DIR}/include)
    tesseline_warnings(tesseline_${layer})
endfunction()
