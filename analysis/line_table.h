// SPDX-License-Identifier: MIT
// The line table and the functions that build it.
//
// Entries only record where lines begin; the bytes stay in the caller's
// buffer. Entry i runs from table[i].start up to table[i + 1].start, line
// ends included, so consecutive entries tile the text exactly. The table has
// one extra entry at index `count`, the end sentinel, whose start is the
// text's length and whose puzzle is 0.
//
// classify_lines gives every line an entry. The analysis itself works on
// the compact table of classify_and_number_lines, where one entry stands for
// a whole run of map lines: no rule of the grouping ever tells the lines of
// one map apart (they are all non-blank and all belong to their puzzle from
// the start), and a map is most of a puzzle's lines, so the grouping and the
// layout walk about a third of the entries.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scan_path.h"

namespace cratewise {

// Puzzles are numbered 1 to n in file order; 0 means "no puzzle".
using PuzzleNumber = std::int64_t;

// 16 bytes: the table is walked seven times over, so its size is much of what
// the analysis of a large collection costs. The flags share a word with the
// offset, each in a byte of its own, which the passes test without shifting
// it out; the offset's 48 bits hold texts of up to kLongestText bytes, far
// more than any memory, and longer ones are refused (allocate_line_table).
// The puzzle number, which the passes read and write on every line, has a
// word of its own.
inline constexpr std::uint64_t kLongestText = (std::uint64_t{1} << 48) - 1;
// Whether a text of length bytes has room in a line table: at most
// kLongestText. allocate_line_table refuses any other before reading it.
inline constexpr bool fits_line_table(std::uint64_t length) { return length <= kLongestText; }
struct LineEntry {
    std::uint64_t start : 48 = 0;  // offset of the line's first byte in the text
    bool is_blank = false;         // no visible byte, apart from a ';' in column one
    bool is_map_chars = false;     // every byte may stand in a puzzle map
    PuzzleNumber puzzle = 0;
};
// Windows compilers put the flags after the whole word of the offset's
// bit-field, which makes it 24 bytes there.
static_assert(sizeof(LineEntry) <= 24);

// Number of lines in the text: CR LF, lone CR and lone LF each end one line,
// and an unterminated last line counts too. 0 for an empty text.
std::size_t count_lines(const char* data, std::size_t length, ScanPath path = best_scan_path());

// Sets start, is_blank and is_map_chars of entries 0 to count - 1.
void classify_lines(LineEntry* table, std::size_t count, const char* data, std::size_t length,
                    ScanPath path = best_scan_path());

// Gives every map line the number of its map block and every other line 0;
// returns the number of blocks.
PuzzleNumber number_puzzles(LineEntry* table, std::size_t count);

struct ClassifiedLines {
    std::size_t count = 0;     // entries filled
    PuzzleNumber puzzles = 0;  // map blocks found
};

// classify_lines and then number_puzzles in one walk over the text, with
// each run of map lines in one entry (its first line's start and flags).
// Every other line keeps an entry of its own. The table must have room for
// at least as many entries as the text has lines, plus the sentinel:
// capacity is that room less the sentinel, and length always fits. Does not
// set the sentinel.
ClassifiedLines classify_and_number_lines(LineEntry* table, std::size_t capacity, const char* data,
                                          std::size_t length, ScanPath path = best_scan_path());

// A map line is a non-blank line made only of map characters.
inline bool is_map_line(const LineEntry& line) { return line.is_map_chars && !line.is_blank; }

}  // namespace cratewise
