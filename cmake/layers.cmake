# The layers: one object library per folder (the host's rooms, host/NAME/, each
# a layer of its own), and a check at configure time that a layer's sources
# include only their own folder, the folders below them and the public
# headers.  A layer that reaches upward fails the build, and so does an include
# that climbs out of its folder with "..", which the compiler would find from
# the file's own folder whatever the layers allow.
# SPDX-License-Identifier: MIT

# The layer an include path names: "host/run" for "host/run/run.h", "sys"
# for "sys/sys.h", "host" for "host/host.h" (the host's rooms all at once).
function(tesseline_layer_of path var)
    if(path MATCHES "^host/([a-z_]+)/")
        set(${var} host/${CMAKE_MATCH_1} PARENT_SCOPE)
    elseif(path MATCHES "^([a-z_]+)/")
        set(${var} ${CMAKE_MATCH_1} PARENT_SCOPE)
    else()
        set(${var} "" PARENT_SCOPE)
    endif()
endfunction()

# Fails the configure step when a file of layer includes a layer not allowed.
function(tesseline_check_file layer file allowed)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" path "${line}")
        if(path MATCHES "(^|/)\\.\\.(/|$)")
            message(FATAL_ERROR "${file}: layer '${layer}' includes \"${path}\": includes are written from the top "
                "of the tree, never with '..'")
        endif()
        tesseline_layer_of("${path}" used)
        if(used STREQUAL "")
            continue()
        endif()
        if(NOT used IN_LIST allowed)
            message(FATAL_ERROR "${file}: layer '${layer}' may not include '${used}/' (allowed: ${allowed})")
        endif()
    endforeach()
endfunction()

function(tesseline_check_includes layer)
    set(allowed ${layer} ${ARGN})
    file(GLOB files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${layer}/*.cpp ${PROJECT_SOURCE_DIR}/${layer}/*.h)
    foreach(file IN LISTS files)
        tesseline_check_file(${layer} ${file} "${allowed}")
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

# tesseline_layer(layer below...): the object library tesseline_LAYER (a
# room's slash made an underscore: tesseline_host_run).
function(tesseline_layer layer)
    tesseline_layer_sources(sources ${layer} ${ARGN})
    string(REPLACE "/" "_" name ${layer})
    add_library(tesseline_${name} OBJECT ${sources})
    target_include_directories(tesseline_${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include
        ${PROJECT_BINARY_DIR}/include)
    tesseline_warnings(tesseline_${name})
endfunction()
