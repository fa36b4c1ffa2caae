// SPDX-License-Identifier: MIT
// Where a puzzle stands, in the form compilers name a place so that editors
// can jump to it: FILE:LINE: puzzle N "TITLE". LINE is the line of its
// map's first row, counted from 1; N its number in the file, from 1; TITLE
// its title with " and \ and the control bytes escaped as in C
// (append_c_escaped). A puzzle without a title has no ` "TITLE"` part. The
// file is written as given. A caller adds ": " and what it says of the
// puzzle.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "cratewise/collection.h"
#include "line_counter.h"

namespace cratewise {

std::string puzzle_location(std::string_view file, std::size_t line, std::size_t number,
                            std::optional<std::string_view> title);

// The same for puzzle k of a collection made from text, its line counted
// with lines (made from the same text).
std::string puzzle_location(std::string_view file, std::string_view text, const Puzzle& puzzle,
                            LineCounter& lines);

}  // namespace cratewise
