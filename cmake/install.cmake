# What `cmake --install` puts where, and the Debian package made from it.
include(CMakePackageConfigHelpers)

# The tool: what the Debian package holds.
install(TARGETS cratewise RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tool)
install(FILES man/cratewise.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tool)

# The library for other C++ programs: find_package(Cratewise) gives
# Cratewise::cratewise.
install(TARGETS cratewise_core EXPORT CratewiseTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
install(FILES include/cratewise/collection.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/cratewise COMPONENT dev)
set(cratewise_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Cratewise)
install(EXPORT CratewiseTargets NAMESPACE Cratewise:: DESTINATION ${cratewise_cmake_dir}
  COMPONENT dev)
configure_package_config_file(cmake/CratewiseConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/CratewiseConfig.cmake INSTALL_DESTINATION ${cratewise_cmake_dir})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/CratewiseConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/CratewiseConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/CratewiseConfigVersion.cmake
  DESTINATION ${cratewise_cmake_dir} COMPONENT dev)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cratewise)
set(CPACK_PACKAGE_VENDOR "The Cratewise authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Cratewise authors <cratewise@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL tool)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
include(CPack)
