# SPDX-License-Identifier: MIT
# The Debian packages (`make package`), one per component:
#   cratewise          the tool and its man page
#   libcratewiseN      the shared library, for programs that use it; N is
#                      CRATEWISE_SOVERSION, the N of its SONAME libcratewise.so.N,
#                      so that libraries of two ABIs can be installed side by side
#   libcratewise-dev   headers, static library, the .so link, cratewise.pc,
#                      the CMake package and cratewise(3), for building against it
# Each carries the compressed changelog and the machine-readable copyright
# file, as Debian policy (and lintian) asks for them. They are the same byte
# for byte when built twice from one commit, given its SOURCE_DATE_EPOCH.
set(cratewise_changelog_gz ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${cratewise_changelog_gz}
  COMMAND gzip -9n -c ${CMAKE_CURRENT_SOURCE_DIR}/packaging/debian/changelog > ${cratewise_changelog_gz}
  DEPENDS packaging/debian/changelog)
add_custom_target(cratewise_changelog ALL DEPENDS ${cratewise_changelog_gz})

# component: package name
set(cratewise_packages tool:cratewise dev:libcratewise-dev)
if(CRATEWISE_SHARED_LIBRARY)
  list(APPEND cratewise_packages runtime:libcratewise${CRATEWISE_SOVERSION})
endif()
set(CPACK_COMPONENTS_ALL "")
foreach(entry IN LISTS cratewise_packages)
  string(REPLACE ":" ";" entry "${entry}")
  list(GET entry 0 component)
  list(GET entry 1 package)
  string(TOUPPER ${component} upper)
  list(APPEND CPACK_COMPONENTS_ALL ${component})
  set(CPACK_DEBIAN_${upper}_PACKAGE_NAME ${package})
  set(CPACK_DEBIAN_${upper}_FILE_NAME DEB-DEFAULT)
  # Only in the package: a plain install leaves the doc folders alone.
  install(FILES ${cratewise_changelog_gz} packaging/debian/copyright
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}
    COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cratewise)
set(CPACK_PACKAGE_VENDOR "The Cratewise authors")
set(CPACK_PACKAGE_CONTACT "The Cratewise authors <cratewise@example.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Cratewise authors <cratewise@example.org>")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

set(cratewise_what_it_does "Cratewise reads a Sokoban, Hexoban or Trioban collection, one text file
holding a whole set of puzzles, and writes each puzzle to a file of its
own. Every file holds the set's header followed by the puzzle's title and
comment lines, its map and its notes, byte for byte as they stood: line
ends and all other bytes are copied, never decoded.")
# Each package's description begins with its own summary line. CPack would
# put the project's summary in front of every one unless it is CPack's
# default, so it is left at that.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
set(CPACK_DEBIAN_TOOL_DESCRIPTION "${PROJECT_DESCRIPTION}
${cratewise_what_it_does}")
set(CPACK_DEBIAN_TOOL_PACKAGE_SECTION utils)
set(cratewise_library_does "The Cratewise library finds the header and each puzzle of a Sokoban,
Hexoban or Trioban collection, exactly as the cratewise tool finds them,
and the facts of each puzzle: its parts and their lines, its map's size
and counts, and the name and bytes of the file the tool writes for it. Its
interface is in C, with a C++ one over it in a header. It reads only the
bytes it is given, reads no environment variable, prints nothing and
touches no file.")
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "Sokoban-family collection analysis library
${cratewise_library_does}
.
This package holds the shared library.")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_DEV_DESCRIPTION "Sokoban-family collection analysis library (development files)
${cratewise_library_does}
.
This package holds the headers, the static library, the pkg-config file,
the CMake package and the cratewise(3) man page for building programs
against it.")
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
if(CRATEWISE_SHARED_LIBRARY)
  set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "libcratewise${CRATEWISE_SOVERSION} (= ${PROJECT_VERSION})")
endif()

# Dependencies found from the binaries; the shared library gets its shlibs
# file and the ldconfig trigger.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/cmake/deb_ldconfig_trigger.cmake)
set(CPACK_COMPONENTS_GROUPING IGNORE)
include(CPack)
