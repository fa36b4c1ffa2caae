# SPDX-License-Identifier: MIT
# Every place that shows the version must show the project's own, read here
# from the project() line itself: the library's header, the tool's banner,
# the man page, the Debian changelog, cratewise.pc, the CMake package, the
# Debian packages and the README. Any one of them edited alone fails this.
#
#   cmake -DSOURCE_DIR=... -DBUILD_DIR=... -DTOOL=... -P version_agreement.cmake
cmake_minimum_required(VERSION 3.25)

file(READ "${SOURCE_DIR}/CMakeLists.txt" project_text)
if(NOT project_text MATCHES "project\\(Cratewise VERSION ([0-9]+)\\.([0-9]+)\\.([0-9]+)[ \n]")
  message(FATAL_ERROR "no project(Cratewise VERSION X.Y.Z ...) line in CMakeLists.txt")
endif()
set(major ${CMAKE_MATCH_1})
set(minor ${CMAKE_MATCH_2})
set(patch ${CMAKE_MATCH_3})
set(version "${major}.${minor}.${patch}")
set(release "${major}.${minor}")
set(disagreements "")

# Fails the check unless `text` holds `expected` as a whole match of `pattern`'s first group.
function(expect what text pattern expected)
  if(NOT text MATCHES "${pattern}")
    set(found "nothing")
  elseif(NOT CMAKE_MATCH_1 STREQUAL expected)
    set(found "${CMAKE_MATCH_1}")
  else()
    return()
  endif()
  set(disagreements "${disagreements}  ${what}: ${found}, not ${expected}\n" PARENT_SCOPE)
endfunction()

file(READ "${BUILD_DIR}/include/cratewise/version.h" header)
expect("version.h string" "${header}" "#define CRATEWISE_VERSION_STRING \"([^\"]*)\"" "${version}")
expect("version.h major" "${header}" "#define CRATEWISE_VERSION_MAJOR ([0-9]+)" "${major}")
expect("version.h minor" "${header}" "#define CRATEWISE_VERSION_MINOR ([0-9]+)" "${minor}")
expect("version.h patch" "${header}" "#define CRATEWISE_VERSION_PATCH ([0-9]+)" "${patch}")

execute_process(COMMAND "${TOOL}" --copying OUTPUT_VARIABLE terms TIMEOUT 30)
expect("the tool's terms text" "${terms}" "^Cratewise v([^\n]*)\n" "${release}")
execute_process(COMMAND "${TOOL}" --help OUTPUT_VARIABLE usage TIMEOUT 30)
expect("the tool's banner" "${usage}" "^Cratewise: v([^ ]*) " "${release}")

file(READ "${BUILD_DIR}/cratewise.1" man_page)
expect("the man page" "${man_page}" "\n\\.TH CRATEWISE 1 [^ ]+ \"Cratewise ([^\"]*)\"" "${release}")

file(READ "${SOURCE_DIR}/packaging/debian/changelog" changelog)
expect("the Debian changelog" "${changelog}" "^cratewise \\(([^)]*)\\)" "${version}")

file(READ "${BUILD_DIR}/cratewise.pc" pc)
expect("cratewise.pc" "${pc}" "\nVersion: ([^\n]*)\n" "${version}")

file(READ "${BUILD_DIR}/CratewiseConfigVersion.cmake" package_version)
expect("the CMake package" "${package_version}" "set\\(PACKAGE_VERSION \"([^\"]*)\"\\)" "${version}")

file(READ "${BUILD_DIR}/CPackConfig.cmake" cpack)
expect("the Debian packages" "${cpack}" "set\\(CPACK_PACKAGE_VERSION \"([^\"]*)\"\\)" "${version}")

# The README names the package files and the version to ask CMake for.
file(READ "${SOURCE_DIR}/README.md" readme)
string(REGEX MATCHALL "_[0-9][0-9.]*_amd64\\.deb" deb_names "${readme}")
string(REGEX MATCHALL "find_package\\(Cratewise [0-9.]+" find_calls "${readme}")
if(NOT deb_names OR NOT find_calls)
  set(disagreements "${disagreements}  the README names no package file or no find_package version\n")
endif()
foreach(name IN LISTS deb_names)
  expect("a package file in the README" "${name}" "^_([0-9.]*)_" "${version}")
endforeach()
foreach(call IN LISTS find_calls)
  expect("find_package in the README" "${call}" " ([0-9.]+)$" "${release}")
endforeach()

if(disagreements)
  message(FATAL_ERROR "version ${version} of CMakeLists.txt is not what these show:\n${disagreements}")
endif()
message(STATUS "version ${version} everywhere")
