// SPDX-License-Identifier: MIT
// What a text that does not split was written as, when it is one of the
// other forms levels are exchanged in: a program can then tell its user
// why no puzzle was found, instead of taking the file for one without any.
#pragma once

#include <cstddef>

#include "cratewise/cratewise.h"

namespace cratewise {

// The form of a text that holds fewer than two maps. Asked only of such a
// text, so that splitting a real set costs nothing more. A text with one map
// is in run-length rows only when a run-length row line touches that map,
// directly above or below it: a set written one row a line, whose rows
// without a count read as a map. One puzzle whose notes carry its
// run-length copy after a blank line stays a text collection.
//
// XML: after a UTF-8 byte-order mark, if any, and any spaces, tabs, CRs and
// LFs, the text starts with "<?xml" or "<SokobanLevels".
//
// Run-length rows: at least one line is a run-length row line. Without its
// line end and its trailing spaces and tabs, such a line
//   - is made only of digits, the cells "#@+$*.", the floors "-" and "_",
//     the letters "p", "P", "b", "B" (player and box), "|" and spaces;
//   - holds a "#";
//   - holds a "|" (rows joined on one line), or a digit directly followed
//     by a cell, floor or letter (a count before what it repeats).
// A plain map row holds neither a digit nor "|", so it never counts; the
// last condition keeps out lines such as "#1" or "# 12", which a text
// collection may use as a title, and a note such as "Level 12 | hard"
// fails the first.
//
// TEXT for everything else. map_begin and map_end bound the one map's rows,
// and are equal for a text without one.
cratewise_format collection_format(const char* data, std::size_t length, std::size_t map_begin,
                                   std::size_t map_end);

}  // namespace cratewise
