# SPDX-License-Identifier: MIT
# The C and the C++ header describe each range in the same words: the text
# of a range's comment, above or beside it, must be the same in both.
#
#   cmake -DCPP_HEADER=... -DC_HEADER=... -P header_descriptions.cmake
cmake_minimum_required(VERSION 3.25)

# The header's lines as a list; semicolons, which would split the list, are
# written as <semi>.
function(read_lines path out)
  file(READ "${path}" text)
  string(REPLACE ";" "<semi>" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

function(comment_words text out)
  if(text MATCHES "^[ ]*(//|/\\*|\\*)(.*)$")
    set(text "${CMAKE_MATCH_2}")
  endif()
  if(text MATCHES "^(.*)\\*/[ ]*$")
    set(text "${CMAKE_MATCH_1}")
  endif()
  string(STRIP "${text}" text)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The description of the declaration whose line matches `pattern`: its
# comment on the same line, or else the comment lines right above it.
function(description lines pattern out)
  list(LENGTH lines count)
  set(index 0)
  while(index LESS count)
    list(GET lines ${index} line)
    if(line MATCHES "${pattern}")
      if(line MATCHES "(//|/\\*)(.*)$")
        comment_words("${CMAKE_MATCH_0}" words)
        set(${out} "${words}" PARENT_SCOPE)
        return()
      endif()
      set(words "")
      math(EXPR above "${index} - 1")
      while(above GREATER_EQUAL 0)
        list(GET lines ${above} line)
        if(NOT line MATCHES "^[ ]*(//|/\\*|\\*)")
          break()
        endif()
        comment_words("${line}" part)
        set(words "${part} ${words}")
        math(EXPR above "${above} - 1")
      endwhile()
      string(STRIP "${words}" words)
      set(${out} "${words}" PARENT_SCOPE)
      return()
    endif()
    math(EXPR index "${index} + 1")
  endwhile()
  set(${out} "<not found>" PARENT_SCOPE)
endfunction()

read_lines("${CPP_HEADER}" cpp_lines)
read_lines("${C_HEADER}" c_lines)
# What is described: the C++ declaration, the C one.
set(pairs
  "^struct ByteRange {|^typedef struct cratewise_range {"
  "^struct PuzzleLayout {|^typedef struct cratewise_puzzle {"
  "^    ByteRange whole<semi>|^    cratewise_range whole<semi>"
  "^    ByteRange above_map<semi>|^    cratewise_range above_map<semi>"
  "^    ByteRange map<semi>|^    cratewise_range map<semi>"
  "^    ByteRange below_map<semi>|^    cratewise_range below_map<semi>"
  "^    ByteRange header<semi>|^    cratewise_range header<semi>")
set(differences "")
foreach(pair IN LISTS pairs)
  string(REPLACE "|" ";" patterns "${pair}")
  list(GET patterns 0 cpp_pattern)
  list(GET patterns 1 c_pattern)
  description("${cpp_lines}" "${cpp_pattern}" cpp_words)
  description("${c_lines}" "${c_pattern}" c_words)
  if(cpp_words STREQUAL "" OR NOT cpp_words STREQUAL c_words)
    set(differences "${differences}  ${cpp_pattern}\n    C++: ${cpp_words}\n    C:   ${c_words}\n")
  endif()
endforeach()
if(differences)
  message(FATAL_ERROR "the headers describe these differently:\n${differences}")
endif()
message(STATUS "both headers describe every range alike")
