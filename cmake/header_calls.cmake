# SPDX-License-Identifier: MIT
# The C calls of the library's header, read from their declarations, so that
# the lists made of them (the WebAssembly exports, the shared library's
# symbols, the bindings' coverage) follow the header instead of being kept
# by hand beside it.
#
#   include(cmake/header_calls.cmake)
#   cratewise_header_calls(${PROJECT_SOURCE_DIR}/include/cratewise/cratewise.h calls)
#
# A call is declared as `CRATEWISE_EXPORT <result> cratewise_name(`, the name
# on the line of the macro; comments are passed over, so that a call a
# comment names is not taken for one the header declares. Fewer than twenty
# calls means this pattern no longer matches the header, and stops CMake.
function(cratewise_header_calls header out_var)
  file(READ "${header}" text)
  # Comments first, so that what they quote is not read as a declaration.
  string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" " " text "${text}")
  string(REGEX REPLACE "//[^\n]*" " " text "${text}")
  string(REGEX MATCHALL "CRATEWISE_EXPORT[^(;{}]*\\(" declarations "${text}")
  set(calls "")
  foreach(declaration IN LISTS declarations)
    if(NOT declaration MATCHES "(cratewise_[a-z0-9_]+)[ \t]*\\($")
      message(FATAL_ERROR "${header}: cannot read a call's name from '${declaration}'")
    endif()
    list(APPEND calls "${CMAKE_MATCH_1}")
  endforeach()
  list(LENGTH calls count)
  list(REMOVE_DUPLICATES calls)
  list(LENGTH calls distinct)
  if(count LESS 20 OR NOT count EQUAL distinct)
    message(FATAL_ERROR "${header}: ${count} calls found, ${distinct} of them distinct")
  endif()
  set(${out_var} "${calls}" PARENT_SCOPE)
endfunction()
