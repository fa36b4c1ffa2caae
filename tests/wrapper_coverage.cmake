# SPDX-License-Identifier: MIT
# The C++ interface, collection.h, calls every C call of cratewise.h, or the
# call is named below with the reason it is left to be called as it is. A
# call added to the header fails this until one or the other is done; a
# call named below that the wrapper calls after all, or that the header no
# longer declares, fails it too, so the list stays true.
#
#   cmake -DHEADER=cratewise.h -DWRAPPER=collection.h -P wrapper_coverage.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/header_calls.cmake)

# Words for a number: each gives a static C string, with nothing to own,
# free or convert, so a C++ program calls it as it is.
set(words_for_a_number
  cratewise_key_name cratewise_variant_name cratewise_problem_name cratewise_problem_text
  cratewise_format_text)
set(not_wrapped
  ${words_for_a_number}
  # Options::scan_path takes the choice itself; turning a name a user gave
  # into one, and back, is C strings in and out.
  cratewise_scan_path_name cratewise_scan_path_named
  # A question about one line of the text, of the positions lines() gives;
  # Collection::get() hands the C call its collection.
  cratewise_line_is_blank
  # The stem alone serves names other than the tool's; puzzle_file_name()
  # gives the tool's.
  cratewise_file_stem
  # The version as a number to compare; version() gives its text.
  cratewise_version_number)

cratewise_header_calls("${HEADER}" calls)
file(READ "${WRAPPER}" code)
# Only code counts: a comment that names a call does not wrap it.
string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" " " code "${code}")
string(REGEX REPLACE "//[^\n]*" " " code "${code}")

set(problems "")
foreach(call IN LISTS calls)
  string(REGEX MATCH "[^a-z0-9_]${call}[ \t\n]*\\(" called "${code}")
  list(FIND not_wrapped ${call} listed)
  if(called AND NOT listed EQUAL -1)
    string(APPEND problems "\n  ${call} is called by the wrapper, yet listed as not wrapped")
  elseif(NOT called AND listed EQUAL -1)
    string(APPEND problems "\n  ${call} is neither called by the wrapper nor listed as not wrapped")
  endif()
endforeach()
foreach(call IN LISTS not_wrapped)
  if(NOT call IN_LIST calls)
    string(APPEND problems "\n  ${call} is listed as not wrapped, but the header declares no such call")
  endif()
endforeach()
if(problems)
  message(FATAL_ERROR "${WRAPPER} against ${HEADER}:${problems}")
endif()
list(LENGTH calls count)
list(LENGTH not_wrapped left)
math(EXPR wrapped "${count} - ${left}")
message(STATUS "collection.h calls ${wrapped} of the ${count} C calls; the other ${left} are called as they are")
