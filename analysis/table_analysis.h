// SPDX-License-Identifier: MIT
// The whole analysis of a loaded collection over its line table: the one
// sequence behind every collection the library makes, and the memory for
// the table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "line_table.h"

namespace cratewise {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

// The line table of one text, from malloc.
struct LineTableMemory {
    std::unique_ptr<LineEntry, FreeDeleter> table;
    std::size_t capacity = 0;  // entries it has room for, less the sentinel
    // When table is null: the bytes the whole table would have taken.
    std::uint64_t bytes_asked = 0;
};

// Room for as many entries as the text has lines, plus the sentinel. On
// 64-bit systems that back only the pages a program writes, the text's
// length bounds its line count, so that much is asked for first, without a
// walk to count them. Elsewhere (32-bit targets, Windows), and where that
// much address space cannot be had (a system that does not overcommit, a
// very large text), the lines are counted and exactly that much is asked for.
// A text longer than kLongestText is refused as memory that cannot be had,
// before any of it is read.
LineTableMemory allocate_line_table(const char* data, std::size_t length,
                                    ScanPath path = best_scan_path());

struct TableAnalysis {
    std::size_t count = 0;          // entries of the compact table, less the sentinel
    PuzzleNumber puzzles = 0;       // map blocks found
    std::size_t header_length = 0;  // bytes at the start that top every file
    // The header search ran out of memory: the groups stand, but the header
    // is left empty.
    bool header_search_failed = false;
    std::uint64_t header_search_bytes = 0;  // then: the size it could not have
    // The text writes each title directly above its map with no blank line
    // between puzzles, so text directly below a map went to the puzzle below
    // (writes_titles_touching_maps). Only decided with two or more puzzles.
    bool titles_touch_maps = false;
};

// Classifies the text into the compact table (room for capacity entries
// and the sentinel, capacity at least the text's line count), sets the
// sentinel and numbers the maps. With two or more puzzles it also attaches
// every line to its puzzle and finds the header; with fewer, only map lines
// carry a puzzle number and there is no header.
TableAnalysis analyse_table(LineEntry* table, std::size_t capacity, const char* data,
                            std::size_t length, ScanPath path = best_scan_path());

// What analyse_table leaves undone for a text with one map: every line
// joins that puzzle as the passes give them, so that a caller gets its
// title and notes too. The table is as analyse_table left it.
void attach_single_puzzle(LineEntry* table, std::size_t count);

}  // namespace cratewise
