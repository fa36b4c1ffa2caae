# SPDX-License-Identifier: MIT
# The shared library exports its public calls, the C functions of
# cratewise.h, and nothing else: no C++ symbol (the C++ interface is inline
# over the C calls), no analysis internals, no instantiations of the
# standard library. Its SONAME carries the ABI number alone,
# CRATEWISE_SOVERSION of CMakeLists.txt.
#
#   cmake -DLIBRARY=... -DNM=... -DOBJDUMP=... -DMAJOR=<ABI number> -P exported_symbols.cmake
cmake_minimum_required(VERSION 3.25)

set(expected
  "cratewise_status_text"
  "cratewise_scan_path_name"
  "cratewise_scan_path_named"
  "cratewise_options_new"
  "cratewise_options_free"
  "cratewise_options_set_scan_path"
  "cratewise_options_set_keep_puzzles_without_header"
  "cratewise_collection_new"
  "cratewise_collection_free"
  "cratewise_puzzle_count"
  "cratewise_collection_splits"
  "cratewise_collection_header_end"
  "cratewise_collection_header_search_failed"
  "cratewise_collection_titles_touch_maps"
  "cratewise_collection_format"
  "cratewise_format_text"
  "cratewise_puzzle_begin"
  "cratewise_puzzle_end"
  "cratewise_puzzle_line_count"
  "cratewise_line_end"
  "cratewise_line_body_end"
  "cratewise_line_is_blank"
  "cratewise_map_width"
  "cratewise_map_height"
  "cratewise_map_boxes"
  "cratewise_map_goals"
  "cratewise_map_players"
  "cratewise_map_is_hexoban"
  "cratewise_key_name"
  "cratewise_puzzle_next_key"
  "cratewise_puzzle_find_key"
  "cratewise_puzzle_title"
  "cratewise_puzzle_author"
  "cratewise_variant_name"
  "cratewise_options_set_variant"
  "cratewise_puzzle_variant"
  "cratewise_puzzle_grid"
  "cratewise_puzzle_player"
  "cratewise_problem_name"
  "cratewise_problem_text"
  "cratewise_puzzle_problems"
  "cratewise_puzzle_canonical"
  "cratewise_puzzle_identity"
  "cratewise_puzzle_file_bytes"
  "cratewise_puzzle_file_name"
  "cratewise_extension_is_safe"
  "cratewise_file_stem"
  "cratewise_join"
  "cratewise_version"
  "cratewise_version_number"
)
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
