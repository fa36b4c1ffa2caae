// SPDX-License-Identifier: MIT
// The canonical text of a narrow Sokoban map (puzzle_identity.h gives the
// rules) read off the walk's rows of bits (puzzle_walk.h) rather than off
// its grid: the cells kept, the cut and the eight turns are a few word
// operations a row, and turns are compared at the first cell where their
// rows differ, found by the lowest bit of the rows' difference. Only the
// winner is read out as bytes, straight into its hash or its text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "puzzle_walk.h"
#include "turn_first_cells.h"

namespace cratewise {

// The walk's kept cells, cut: row i of the cut is bit j for its column j.
// Or, for a map with no inside, its grid as it stands, cut, its players
// where they stand.
struct BitRowTurns {
    static constexpr std::size_t kMostRows = 64;
    std::uint64_t walls[kMostRows], boxes[kMostRows], goals[kMostRows], players[kMostRows];
    std::size_t height = 0, width = 0;
    bool as_it_stands = false;
    // The player placed in each turn's own rows and columns (none, a row
    // past the last, as it stands).
    std::size_t player_row[8], player_column[8];
    int best = 0;  // the turn whose text is the canonical one
    // The cut's columns that the choice of the best turn read, bit i for
    // its row i, gathered once each (bit c of `gathered` for column c):
    // the turns that read columns as rows need only their first few.
    std::uint64_t column_walls[kMostRows], column_boxes[kMostRows], column_goals[kMostRows],
        column_players[kMostRows];
    std::uint64_t gathered = 0;
};

// True when the walk has an inside and was made on rows of bits that tell
// every cell, and its cut is no taller than a word, or when it has none and
// was made straight from the map's text: then `turns` holds it, with the
// best turn chosen.
bool bit_row_turns(const PuzzleWalk& walk, BitRowTurns& turns);

// The best turn's text's 64-bit FNV-1a hash.
std::uint64_t bit_row_identity(BitRowTurns& turns);

// The best turn's text into text (resized when too small), its length
// into length.
void bit_row_text(BitRowTurns& turns, std::vector<char>& text, std::size_t& length);

}  // namespace cratewise
