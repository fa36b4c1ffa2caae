// SPDX-License-Identifier: MIT
// Finding the collection header: the set's own text that tops every output file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "line_table.h"

namespace cratewise {

// Fills counts[0] to counts[n - 1] with the number of lines each puzzle's
// group holds above its first map line, and returns the largest of them.
std::size_t pre_map_counts(std::size_t* counts, PuzzleNumber n, const LineEntry* table,
                           std::size_t count);

// Sets header_length to the number of leading bytes that form the header.
// Normally that is every line before the first group. When the first group
// starts on line 0 and every later puzzle has the same pre-map count, the
// first puzzle's extra leading lines are the header and leave that puzzle.
// False when memory for the search ran out: then the header length is 0, the
// table is as it was, and *requested_bytes (when given) is the size of the
// allocation that failed.
bool find_header(std::size_t& header_length, PuzzleNumber n, LineEntry* table, std::size_t count,
                 std::uint64_t* requested_bytes = nullptr);

}  // namespace cratewise
