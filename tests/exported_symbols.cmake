# SPDX-License-Identifier: MIT
# The shared library exports its public calls (and the type information of
# the exception it throws, so that a program can catch it) and nothing else:
# no analysis internals, no instantiations of the standard library. Its
# SONAME carries the major version only.
#
#   cmake -DLIBRARY=... -DNM=... -DOBJDUMP=... -DMAJOR=... -P exported_symbols.cmake
cmake_minimum_required(VERSION 3.25)

set(expected
  "cratewise::find_puzzles"
  "cratewise::find_puzzles"
  "cratewise::puzzle_file_name"
  "cratewise::puzzle_file_name"
  "cratewise::simd_path"
  "cratewise::simd_request"
  "cratewise::version"
  "typeinfo for cratewise::OutOfMemory"
  "typeinfo name for cratewise::OutOfMemory"
  "vtable for cratewise::OutOfMemory"
  "cratewise_error_message"
  "cratewise_find_puzzles"
  "cratewise_find_puzzles_with"
  "cratewise_free_layout"
  "cratewise_puzzle_file_name"
  "cratewise_simd_path"
  "cratewise_simd_request"
  "cratewise_version"
  "cratewise_version_number"
)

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
