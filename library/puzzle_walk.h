// SPDX-License-Identifier: MIT
// The walk from a puzzle's player, worked out once for both the problems
// (its OPEN) and the identity (its inside), on one copy of the grid.
//
// The copy has a margin around it (one row above and below, two columns
// each side: Hexoban steps two columns, and Trioban's cut may read a column
// beyond the grid), so that a step needs no bounds test. Its stride is odd,
// so that the parity of a cell's index tells whether its row + column is
// even, the one thing a cell's neighbours depend on. The walk keeps queues
// of its own, never recursion, since a map may be millions of cells.
//
// A narrow Sokoban map no taller than 64 rows, whose bytes are all cells
// ("# .$*@+-_"), is walked straight from its text, a row of bits each,
// whatever its players, and no copy is made unless a caller asks for one.
//
// A program that asks for a puzzle's problems and then its identity asks
// about one puzzle twice in a row, so each thread keeps its last walk, told
// apart by the collection's serial and the puzzle's index: the second call
// starts where the first left off.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "collection_object.h"
#include "cratewise/cratewise.h"
#include "puzzle_grid.h"

namespace cratewise {

// Bytes of the copy. A grid cell holds one of "# .$*@+" or another byte
// below 0x40 once the player is taken off, so the two top bits are free to
// mark what the walk found.
constexpr unsigned char kOffGrid = 1;      // the margin, while walking
constexpr unsigned char kBorderSpace = 2;  // a space on the grid's border, while walking
constexpr unsigned char kKept = 0x80;      // walked: inside, or (later) a wall touching it
constexpr unsigned char kFreeWalk = 0x40;  // the area the player walks without pushing
constexpr unsigned char kCellBits = 0x3f;

// A grid copy with its margin.
struct GridCopy {
    std::vector<unsigned char> cells;
    std::size_t stride = 0;  // odd
    std::size_t first = 0;   // the index of the grid's (0, 0)
    std::size_t height = 0, width = 0;
};

struct PuzzleWalk {
    GridCopy grid;
    // The walk's cells: first the free walk (floor and goals), then those
    // walked on from the boxes it met.
    std::vector<std::size_t> free_walk, rest;
    std::size_t free_count = 0, rest_count = 0;
    // A narrow Sokoban map's walk, a row of bits each (bit c + 1 for column
    // c, from the row above the grid): its marks are put on the grid only
    // when put_marks is called.
    static constexpr std::size_t kBitRows = 126;
    std::uint64_t walked_rows[kBitRows + 2], free_rows[kBitRows + 2];
    // The same map's walls, boxes ("$", "*") and goals (".", "*", "+"),
    // and whether these with the floor are all its cells: the identity is
    // then read off the rows of bits, never off the grid.
    std::uint64_t wall_rows[kBitRows + 2], box_rows[kBitRows + 2], goal_rows[kBitRows + 2];
    bool rows_tell_all = false;
    // When rows_stand: the map was walked straight from its text, and
    // these with player_rows ("@", "+") are its grid as it stands, which
    // the identity of a map with no inside is read off.
    std::uint64_t player_rows[kBitRows + 2];
    bool rows_stand = false;
    // False when the map was walked straight from its text: grid then
    // holds its height and width alone.
    bool grid_copied = true;
    bool marks_pending = false;

    cratewise_variant variant = CRATEWISE_VARIANT_SOKOBAN;
    std::uint32_t problems = 0;
    // Exactly one player, whose walk closed: grid holds the walk's marks,
    // the player taken off its cell.
    bool inside = false;
    // Cleared by a caller that changes grid's cells: a later caller then
    // walks again.
    bool grid_as_walked = false;

    std::uint64_t serial = 0;  // 0: nothing kept
    std::size_t k = 0;
};

// The index steps of a cell whose index has each parity: at[parity][i].
// Room for 12: the identity's touching cells of a triangle.
struct IndexSteps {
    std::size_t at[2][12];
    int count = 0;
};

// A step in rows and columns as an index step, added with unsigned
// wrap-around, a negative one included.
inline std::size_t index_step(const GridCopy& grid, std::ptrdiff_t rows, std::ptrdiff_t columns) {
    return static_cast<std::size_t>(rows * static_cast<std::ptrdiff_t>(grid.stride) + columns);
}

// The parity of the index of grid cell (0, column), column 0 or 1.
inline std::size_t index_parity(const GridCopy& grid, std::size_t column) {
    return (grid.first + column) % 2;
}

// The steps to a cell's neighbours under the variant.
IndexSteps neighbour_index_steps(cratewise_variant variant, const GridCopy& grid);

// The problems but OPEN, from the counts of boxes ("$" and "*"), whether
// one is a "$", of goals and of players.
std::uint32_t counted_problems(std::size_t boxes, bool loose_box, std::size_t goals,
                               std::size_t players);

// Puzzle k's walk (k must be in range), the thread's own: valid until the
// thread's next call here. CRATEWISE_OK, or CRATEWISE_ERROR_NO_MEMORY when
// the grid does not fit in memory or in a size_t. Never throws. A narrow
// Sokoban map may be walked with no copy of its grid (grid_copied false)
// unless with_copy asks for one.
// text_tried: walk_puzzle_from_text found the map no narrow Sokoban map.
cratewise_status walk_puzzle(const cratewise_collection& set, std::size_t k, PuzzleWalk*& walk,
                             bool with_copy = false, bool text_tried = false);

// Puzzle k's walk (k must be in range) when the thread has it already, or
// when its map is a narrow Sokoban map that is walked straight from its
// text, which takes no memory; false, with no walk kept, for every other
// map. A caller that must not copy a huge map asks this first.
bool walk_puzzle_from_text(const cratewise_collection& set, std::size_t k, PuzzleWalk*& walk);

// Puts the walk's marks on the grid, when the walk left them for later.
void put_marks(PuzzleWalk& walk);

// Gives back what a huge map's walk took; the walk is then no longer kept.
void give_back_if_huge(PuzzleWalk& walk);

// A fresh copy of the puzzle's grid, its margin bytes `margin`; throws
// bad_alloc when memory runs out, and TooLargeGrid when its size does not
// fit in a size_t.
struct TooLargeGrid {};
void copy_grid(const cratewise_collection& set, const PuzzleBounds& puzzle,
               const GridShape& shape, unsigned char margin, GridCopy& copy);

}  // namespace cratewise
