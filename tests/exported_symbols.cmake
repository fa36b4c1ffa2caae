# SPDX-License-Identifier: MIT
# The shared library exports its public calls, the C functions of
# cratewise.h, and nothing else: no C++ symbol (the C++ interface is inline
# over the C calls), no analysis internals, no instantiations of the
# standard library. Its SONAME carries the ABI number alone,
# CRATEWISE_SOVERSION of CMakeLists.txt.
#
#   cmake -DLIBRARY=... -DHEADER=cratewise.h -DNM=... -DOBJDUMP=... -DMAJOR=<ABI number> \
#     -P exported_symbols.cmake
cmake_minimum_required(VERSION 3.25)

# The public calls are the ones the header declares, read from it as the
# WebAssembly exports are.
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/header_calls.cmake)
cratewise_header_calls("${HEADER}" expected)
if(NOT MAJOR MATCHES "^[0-9]+$")
  message(FATAL_ERROR "MAJOR is '${MAJOR}', not an ABI number")
endif()

execute_process(COMMAND "${NM}" -D -C --defined-only "${LIBRARY}"
  OUTPUT_VARIABLE symbols RESULT_VARIABLE status TIMEOUT 30)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" lines "${symbols}")
set(exported "")
foreach(line IN LISTS lines)
  if(line STREQUAL "")
    continue()
  endif()
  # "<address> <type> <name>(<parameters>)": the name is enough, overloads
  # appear once each.
  string(REGEX REPLACE "^[0-9a-f]* *[A-Za-z] " "" name "${line}")
  string(REGEX REPLACE "(\\[abi:[a-z0-9]+\\])?\\(.*$" "" name "${name}")
  list(APPEND exported "${name}")
endforeach()
list(SORT exported)
list(SORT expected)
if(NOT exported STREQUAL expected)
  string(REPLACE ";" "\n  " exported_text "${exported}")
  string(REPLACE ";" "\n  " expected_text "${expected}")
  message(FATAL_ERROR "exported:\n  ${exported_text}\nbut the public calls are:\n  ${expected_text}")
endif()

execute_process(COMMAND "${OBJDUMP}" -p "${LIBRARY}" OUTPUT_VARIABLE headers TIMEOUT 30)
if(NOT headers MATCHES "\n +SONAME +([^\n]*)\n" OR NOT CMAKE_MATCH_1 STREQUAL "libcratewise.so.${MAJOR}")
  message(FATAL_ERROR "SONAME is '${CMAKE_MATCH_1}', not libcratewise.so.${MAJOR}")
endif()
message(STATUS "the public calls alone are exported; SONAME libcratewise.so.${MAJOR}")
