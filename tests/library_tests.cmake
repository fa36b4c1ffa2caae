# SPDX-License-Identifier: MIT
# The library's own tests: the one list that both the native build
# (tests/CMakeLists.txt) and the WebAssembly build (web/CMakeLists.txt)
# compile, so that a test of the library cannot be in one and not the
# other. Tests of the tool's own layers (the options, the writer, the
# end-to-end runs) are native only and listed in tests/CMakeLists.txt.
set(cratewise_library_test_sources
  ${CMAKE_CURRENT_LIST_DIR}/line_table_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/line_table_limits_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/attach_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/titles_touching_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/header_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/differential_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/block_masks_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/library_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/puzzle_keys_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/puzzle_grid_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/puzzle_identity_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/collection_format_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scan_paths_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/array_size_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_name_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/join_test.cpp
)
# The library running out of memory, in a program of its own.
set(cratewise_library_out_of_memory_test_sources
  ${CMAKE_CURRENT_LIST_DIR}/library_out_of_memory_test.cpp)
