# SPDX-License-Identifier: MIT
# The Debian package of the tool (`make package`): the stripped binary, the
# compressed man page and changelog, and the machine-readable copyright file,
# as Debian policy (and lintian) asks for them.
set(cratewise_doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/cratewise)
set(cratewise_changelog_gz ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${cratewise_changelog_gz}
  COMMAND gzip -9n -c ${CMAKE_CURRENT_SOURCE_DIR}/packaging/debian/changelog > ${cratewise_changelog_gz}
  DEPENDS packaging/debian/changelog)
add_custom_target(cratewise_changelog ALL DEPENDS ${cratewise_changelog_gz})
install(FILES ${cratewise_changelog_gz} packaging/debian/copyright
  DESTINATION ${cratewise_doc_dir} COMPONENT package_docs EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cratewise)
set(CPACK_PACKAGE_VENDOR "The Cratewise authors")
set(CPACK_PACKAGE_CONTACT "The Cratewise authors <cratewise@example.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Cratewise authors <cratewise@example.org>")
# The summary line comes from the project's description; this is the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Cratewise reads a Sokoban, Hexoban or Trioban collection, one text file
holding a whole set of puzzles, and writes each puzzle to a file of its
own. Every file holds the set's header followed by the puzzle's title and
comment lines, its map and its notes, byte for byte as they stood: line
ends and all other bytes are copied, never decoded.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://cratewise.example.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL tool package_docs)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
include(CPack)
