// SPDX-License-Identifier: MIT
// The walk of a narrow Sokoban map a row of bits at a time (puzzle_walk.h
// says when), straight from its text or from a copy of its grid. Its code
// (rows_walk_code.h) is compiled twice: for the baseline instruction set,
// and for AVX2 with BMI1, BMI2, LZCNT and POPCNT on 64-bit x86, where
// variable shifts, trailing zeros and bit counts are one instruction each
// and the walk is mostly those. A collection whose scan path is AVX2 (the
// processor has all of them) takes the second.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "collection_object.h"
#include "puzzle_walk.h"

namespace cratewise {

// A Sokoban map no wider than this is walked a row of bits at a time:
// each row a word, bit c + 1 for column c, so that the columns left and
// right of the grid have bits too. No taller than kBitRows, so that the
// rows fit in the thread's fixed arrays.
constexpr std::size_t kBitColumns = 62;
constexpr std::size_t kBitRows = PuzzleWalk::kBitRows;

// The cells of a narrow Sokoban map a row of bits each, rows 1 to height,
// and the player's cell; the walls, boxes and goals go to the walk's own
// rows. `free` is the floor and goals, the player's cell among them.
struct RowCells {
    std::uint64_t free[kBitRows + 2], border[kBitRows + 2];
    std::size_t start_row = 0, start_column = 0;
};
// Kept per thread: thread_scratch.h says why it may have no destructor.
static_assert(std::is_trivially_destructible_v<RowCells>);

// Each build's calls, in a namespace of its own:
// - walk_row_cells: the walk of walk_from_players for the given cells;
//   false when it leaves the grid. Several players (`players`, their rows)
//   walk together, with no free walk.
// - row_cells_of_copy: the row cells of the walk's grid copy, its one
//   player taken off.
// - walk_text: the walk straight from the map's text; false, with nothing
//   decided, when the map is no narrow Sokoban map of 64 rows or less.
#define CRATEWISE_ROWS_WALK_CALLS                                                               \
    bool walk_row_cells(PuzzleWalk& walk, const RowCells& given, const std::uint64_t* players); \
    void row_cells_of_copy(PuzzleWalk& walk, RowCells& cells_out);                              \
    bool walk_text(const cratewise_collection& set, const PuzzleBounds& puzzle, PuzzleWalk& walk);

namespace baseline {
CRATEWISE_ROWS_WALK_CALLS
}  // namespace baseline
namespace avx2 {
CRATEWISE_ROWS_WALK_CALLS
}  // namespace avx2

#undef CRATEWISE_ROWS_WALK_CALLS

// Whether this build has the AVX2 walk (64-bit x86 alone).
bool rows_walk_has_avx2();

// The walk from the map's text, the way the collection's scan path says.
inline bool walk_text_on_path(const cratewise_collection& set, const PuzzleBounds& puzzle,
                              PuzzleWalk& walk) {
    if (set.scan_path == ScanPath::avx2 && rows_walk_has_avx2())
        return avx2::walk_text(set, puzzle, walk);
    return baseline::walk_text(set, puzzle, walk);
}

}  // namespace cratewise
