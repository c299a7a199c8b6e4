# Installing: the library, its public headers, a CMake package (tesseline::tesseline),
# a pkg-config file, the manual pages, and the documentation with the examples.
# SPDX-License-Identifier: MIT
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The library, its headers and its package files are the component "library"
# (cmake --install BUILD --component library); everything else is the rest.
install(TARGETS tesseline EXPORT tesseline-targets COMPONENT library
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The test kit's header goes with the kit, where it is installed (below).
install(DIRECTORY include/tesseline DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT library
    PATTERN testing.h EXCLUDE)
install(FILES ${PROJECT_BINARY_DIR}/include/tesseline/version.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tesseline
    COMPONENT library)
# A browser build's tour is a web page, installed with the page's files (web.cmake).
if(NOT EMSCRIPTEN)
    install(TARGETS tesseline-demo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/tesseline)
install(EXPORT tesseline-targets NAMESPACE tesseline:: DESTINATION ${package_dir} COMPONENT library)
configure_package_config_file(cmake/tesseline-config.cmake.in
    ${PROJECT_BINARY_DIR}/tesseline-config.cmake INSTALL_DESTINATION ${package_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/tesseline-config-version.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/tesseline-config.cmake
    ${PROJECT_BINARY_DIR}/tesseline-config-version.cmake DESTINATION ${package_dir} COMPONENT library)

# The pkg-config file finds the prefix from where it lies, so an install with
# --prefix (or a moved tree) still works.
file(RELATIVE_PATH pc_to_prefix ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" pc_to_prefix "${pc_to_prefix}")
# Programs of a shared library are told so, as the CMake package tells them.
set(pc_shared_cflags "")
if(BUILD_SHARED_LIBS)
    set(pc_shared_cflags " -DTESSELINE_SHARED")
endif()
configure_file(cmake/tesseline.pc.in ${PROJECT_BINARY_DIR}/tesseline.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/tesseline.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT library)

# The test kit (cmake/testing.cmake), with the static library only, as the
# component "testing": a CMake export of its own, which the package file
# includes where the kit's picture libraries are found too, and
# tesseline-testing.pc.  A static archive carries no libraries of its own,
# so both name the picture libraries for every program that links it.
if(TESSELINE_TESTING AND NOT BUILD_SHARED_LIBS)
    install(TARGETS tesseline_testing EXPORT tesseline-testing-targets COMPONENT testing
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
    install(FILES include/tesseline/testing.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tesseline COMPONENT testing)
    install(EXPORT tesseline-testing-targets NAMESPACE tesseline:: DESTINATION ${package_dir} COMPONENT testing)
    set(pc_testing_requires "")
    set(pc_testing_libs "")
    if(TESSELINE_SHOT)
        set(pc_testing_requires " freetype2 libpng")
        set(pc_testing_libs " -lgif")
    endif()
    configure_file(cmake/tesseline-testing.pc.in ${PROJECT_BINARY_DIR}/tesseline-testing.pc @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/tesseline-testing.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
        COMPONENT testing)
endif()

# The manual pages carry the version; tesseline-shot's comes with the tool.
foreach(page tesseline-demo tesseline-shot)
    if(page STREQUAL "tesseline-shot" AND NOT TESSELINE_SHOT)
        continue()
    endif()
    configure_file(docs/man/${page}.1.in ${PROJECT_BINARY_DIR}/man/${page}.1 @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/man/${page}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# share/doc/tesseline: the README's links (docs/..., examples/...) hold there as in the tree.
install(FILES README.md LICENSE CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs DESTINATION ${CMAKE_INSTALL_DOCDIR} PATTERN man EXCLUDE)
install(DIRECTORY examples DESTINATION ${CMAKE_INSTALL_DOCDIR})
