// SPDX-License-Identifier: MIT
// The puzzles of many files, reduced to what finding their duplicates
// needs, and the groups of those that share an identity. A run over a
// million puzzles keeps a million of these, so each is three words: the
// identity, the line its map begins on, and which puzzle of which file it
// is. Titles are looked up again only for the puzzles in groups
// (member_titles.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace cratewise {

struct PuzzleMark {
    std::uint64_t identity = 0;
    std::uint64_t line = 0;    // of its map's first row, from 1
    std::uint32_t file = 0;    // the index of its file among the files read
    std::uint32_t number = 0;  // in its file, from 1
};

// Every puzzle read, in the order they were read. A deque grows by blocks:
// unlike a vector's, its growth never holds the old and the new storage at
// once, nor leaves up to half of it unused.
using PuzzleMarks = std::deque<PuzzleMark>;

// True when a was read before b.
bool read_before(const PuzzleMark& a, const PuzzleMark& b);

// Keeps in marks only the puzzles whose identity another puzzle shares,
// sorted so that each group lies together, its members in the order they
// were read. It needs 4 bytes a mark for a while, to pass over most marks
// before the sort; without them it sorts them all.
void keep_duplicates(PuzzleMarks& marks);

// Where each group of marks (as keep_duplicates left them) begins, the
// groups in the order of their first members.
std::vector<std::size_t> group_starts(const PuzzleMarks& marks);

}  // namespace cratewise
