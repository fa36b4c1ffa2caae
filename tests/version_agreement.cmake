# SPDX-License-Identifier: MIT
# Every place that shows the version must show the project's own, read here
# from the project() line itself: the library's header, the tool's banner,
# the man page, the Debian changelog, cratewise.pc, the CMake package and
# the README. The same for the shared library's ABI number, from the
# set(CRATEWISE_SOVERSION N) line: the runtime package's name in
# debian/control, the development package's dependency there, and every
# libcratewiseN and libcratewise.so.N the README names. Any one of them edited alone fails this.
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
string(REGEX MATCHALL "\nset\\(CRATEWISE_SOVERSION [^\n]*" abi_lines "${project_text}")
list(LENGTH abi_lines abi_line_count)
if(NOT abi_line_count EQUAL 1 OR NOT abi_lines MATCHES "^\nset\\(CRATEWISE_SOVERSION ([0-9]+)\\)$")
  message(FATAL_ERROR "not one set(CRATEWISE_SOVERSION N) line in CMakeLists.txt")
endif()
set(abi ${CMAKE_MATCH_1})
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

file(READ "${SOURCE_DIR}/debian/changelog" changelog)
expect("the Debian changelog" "${changelog}" "^cratewise \\(([^)]*)\\)" "${version}")

file(READ "${BUILD_DIR}/cratewise.pc" pc)
expect("cratewise.pc" "${pc}" "\nVersion: ([^\n]*)\n" "${version}")

file(READ "${BUILD_DIR}/CratewiseConfigVersion.cmake" package_version)
expect("the CMake package" "${package_version}" "set\\(PACKAGE_VERSION \"([^\"]*)\"\\)" "${version}")

# The Debian source package: the runtime package is named after the ABI
# number, and the development package needs it at the same version.
file(READ "${SOURCE_DIR}/debian/control" control)
expect("the runtime package" "${control}" "\nPackage: libcratewise([0-9]+)\n" "${abi}")
string(REGEX MATCH "\nPackage: libcratewise-dev\n[^\n]*(\n[^\n]+)*" dev_paragraph "${control}")
expect("the development package's dependency" "${dev_paragraph}" "\nDepends: ([^,\n]*)"
  "libcratewise${abi} (= \${binary:Version})")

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
# The shared library's names there: libcratewiseN (a package) and
# libcratewise.so.N, the same N throughout.
string(REGEX MATCHALL "libcratewise[0-9]+|libcratewise\\.so\\.[0-9]+" abi_names "${readme}")
if(NOT abi_names)
  set(disagreements "${disagreements}  the README names neither libcratewise${abi} nor libcratewise.so.${abi}\n")
endif()
foreach(name IN LISTS abi_names)
  expect("the shared library in the README" "${name}" "^libcratewise[.so]*([0-9]+)$" "${abi}")
endforeach()

if(disagreements)
  message(FATAL_ERROR
    "version ${version} and ABI number ${abi} of CMakeLists.txt are not what these show:\n${disagreements}")
endif()
message(STATUS "version ${version} and ABI number ${abi} everywhere")
