# Installing: the library, its public headers, a CMake package (tesseline::tesseline)
# and a pkg-config file.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS tesseline EXPORT tesseline-targets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY include/tesseline DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_BINARY_DIR}/include/tesseline/version.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tesseline)
install(TARGETS tesseline-demo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/tesseline)
install(EXPORT tesseline-targets NAMESPACE tesseline:: DESTINATION ${package_dir})
configure_package_config_file(cmake/tesseline-config.cmake.in
    ${PROJECT_BINARY_DIR}/tesseline-config.cmake INSTALL_DESTINATION ${package_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/tesseline-config-version.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/tesseline-config.cmake
    ${PROJECT_BINARY_DIR}/tesseline-config-version.cmake DESTINATION ${package_dir})

# The pkg-config file finds the prefix from where it lies, so an install with
# --prefix (or a moved tree) still works.
file(RELATIVE_PATH pc_to_prefix ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" pc_to_prefix "${pc_to_prefix}")
configure_file(cmake/tesseline.pc.in ${PROJECT_BINARY_DIR}/tesseline.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/tesseline.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
