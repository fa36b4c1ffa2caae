# SPDX-License-Identifier: MIT
# What `cmake --install` puts where; debian/ makes the Debian packages of it.
include(CMakePackageConfigHelpers)

# The tool.
install(TARGETS cratewise RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tool)
# The man page goes in compressed, as Debian policy asks.
set(cratewise_man_gz ${CMAKE_CURRENT_BINARY_DIR}/cratewise.1.gz)
add_custom_command(OUTPUT ${cratewise_man_gz}
  COMMAND gzip -9n -c ${PROJECT_BINARY_DIR}/cratewise.1 > ${cratewise_man_gz}
  DEPENDS ${PROJECT_BINARY_DIR}/cratewise.1)
add_custom_target(cratewise_man_page ALL DEPENDS ${cratewise_man_gz})
install(FILES ${cratewise_man_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tool)
# The library's page, cratewise(3), goes with the headers, compressed too.
configure_file(man/cratewise.3.in ${PROJECT_BINARY_DIR}/cratewise.3 @ONLY)
set(cratewise_library_man_gz ${CMAKE_CURRENT_BINARY_DIR}/cratewise.3.gz)
add_custom_command(OUTPUT ${cratewise_library_man_gz}
  COMMAND gzip -9n -c ${PROJECT_BINARY_DIR}/cratewise.3 > ${cratewise_library_man_gz}
  DEPENDS ${PROJECT_BINARY_DIR}/cratewise.3)
add_custom_target(cratewise_library_man_page ALL DEPENDS ${cratewise_library_man_gz})
install(FILES ${cratewise_library_man_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man3 COMPONENT dev)

# The library for other programs: libcratewise.so (where it is built) and
# libcratewise.a with their headers, found by find_package(Cratewise) as
# Cratewise::cratewise and Cratewise::cratewise_static, or by pkg-config as
# cratewise. The shared library's versioned files are what a program needs
# at run time; the rest is for building against it.
set(cratewise_installed_libraries cratewise_library)
if(CRATEWISE_SHARED_LIBRARY)
  list(APPEND cratewise_installed_libraries cratewise_shared_library)
endif()
install(TARGETS ${cratewise_installed_libraries} EXPORT CratewiseTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
install(FILES include/cratewise/collection.h include/cratewise/cratewise.h
  ${PROJECT_BINARY_DIR}/include/cratewise/export.h
  ${PROJECT_BINARY_DIR}/include/cratewise/version.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/cratewise COMPONENT dev)
set(cratewise_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Cratewise)
install(EXPORT CratewiseTargets NAMESPACE Cratewise:: DESTINATION ${cratewise_cmake_dir}
  COMPONENT dev)
configure_package_config_file(cmake/CratewiseConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/CratewiseConfig.cmake INSTALL_DESTINATION ${cratewise_cmake_dir})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/CratewiseConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/CratewiseConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/CratewiseConfigVersion.cmake
  DESTINATION ${cratewise_cmake_dir} COMPONENT dev)
# pkg-config computes the prefix from where the file lies, so the install can move.
file(RELATIVE_PATH cratewise_pc_to_prefix
  /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
# Without a shared library -lcratewise is the static archive, whose C++
# runtime then has to be named every time.
if(CRATEWISE_SHARED_LIBRARY)
  set(cratewise_pc_libs "")
  set(cratewise_pc_libs_private "-lstdc++ -lm")
else()
  set(cratewise_pc_libs " -lstdc++ -lm")
  set(cratewise_pc_libs_private "")
endif()
configure_file(cmake/cratewise.pc.in ${CMAKE_CURRENT_BINARY_DIR}/cratewise.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/cratewise.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)
