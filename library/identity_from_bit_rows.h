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

#include "collection_object.h"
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

// The calls, each compiled twice (identity_from_bit_rows_code.h), like the
// walk (rows_walk.h): for the baseline instruction set, and for the AVX2
// scan path with BMI1, BMI2, LZCNT and POPCNT on 64-bit x86.
// - bit_row_turns: true when the walk has an inside and was made on rows
//   of bits that tell every cell, and its cut is no taller than a word, or
//   when it has none and was made straight from the map's text: then
//   `turns` holds it, with the best turn chosen.
// - bit_row_identity: the best turn's text's 64-bit FNV-1a hash.
// - bit_row_text: the best turn's text into text (resized when too
//   small), its length into length.
#define CRATEWISE_BIT_ROWS_CALLS                                    \
    bool bit_row_turns(const PuzzleWalk& walk, BitRowTurns& turns); \
    std::uint64_t bit_row_identity(BitRowTurns& turns);             \
    void bit_row_text(BitRowTurns& turns, std::vector<char>& text, std::size_t& length);

namespace baseline {
CRATEWISE_BIT_ROWS_CALLS
}  // namespace baseline
namespace avx2 {
CRATEWISE_BIT_ROWS_CALLS
}  // namespace avx2

#undef CRATEWISE_BIT_ROWS_CALLS

// Whether this build has the AVX2 form (64-bit x86 alone).
bool bit_rows_have_avx2();

// The calls the way the collection's scan path says.
inline bool bit_rows_on_avx2(const cratewise_collection& set) {
    return set.scan_path == ScanPath::avx2 && bit_rows_have_avx2();
}
inline bool bit_row_turns(const cratewise_collection& set, const PuzzleWalk& walk,
                          BitRowTurns& turns) {
    return bit_rows_on_avx2(set) ? avx2::bit_row_turns(walk, turns)
                                 : baseline::bit_row_turns(walk, turns);
}
inline std::uint64_t bit_row_identity(const cratewise_collection& set, BitRowTurns& turns) {
    return bit_rows_on_avx2(set) ? avx2::bit_row_identity(turns)
                                 : baseline::bit_row_identity(turns);
}
inline void bit_row_text(const cratewise_collection& set, BitRowTurns& turns,
                         std::vector<char>& text, std::size_t& length) {
    if (bit_rows_on_avx2(set)) {
        avx2::bit_row_text(turns, text, length);
    } else {
        baseline::bit_row_text(turns, text, length);
    }
}

}  // namespace cratewise
