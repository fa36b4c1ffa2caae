# The Debian package of the tool (`make package`): the binary, the man page,
# the changelog and the copyright file, as lintian expects them.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cratewise)
set(CPACK_PACKAGE_VENDOR "The Cratewise authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL tool)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
include(CPack)
