// SPDX-License-Identifier: MIT
// The whole analysis of a loaded collection over its line table: the one
// sequence that both the split and the library's find_puzzles run.
#pragma once

#include <cstddef>
#include <cstdint>

#include "line_table.h"

namespace cratewise {

struct TableAnalysis {
    PuzzleNumber puzzles = 0;       // map blocks found
    std::size_t header_length = 0;  // bytes at the start that top every file
    // The header search ran out of memory: the groups stand, but the header
    // is left empty.
    bool header_search_failed = false;
    std::uint64_t header_search_bytes = 0;  // then: the size it could not have
};

// Classifies the text into table (count + 1 entries, count from count_lines),
// sets the sentinel and numbers the maps. With two or more puzzles it also
// attaches every line to its puzzle and finds the header; with fewer, only
// map lines carry a puzzle number and there is no header.
TableAnalysis analyse_table(LineEntry* table, std::size_t count, const char* data,
                            std::size_t length);

}  // namespace cratewise
