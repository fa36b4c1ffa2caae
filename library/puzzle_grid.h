// SPDX-License-Identifier: MIT
// A puzzle's map read as a grid of cells, the variant that says which cells
// are neighbours, and where its player stands. Worked out from the text each
// time it is asked for: a collection keeps nothing per puzzle, so a split
// that never asks pays nothing. The rules, as cratewise.h gives them:
//
// - The grid is the map's rows, one after the other, each cut to its bytes
//   before the line end and filled with spaces up to the width (the longest
//   row); "-" and "_" become " ". Every other byte stays as it is.
// - The variant is the one the puzzle's first "Game:" value names, when the
//   whole value is "Sokoban", "Hexoban" or "Trioban" in any ASCII case; else
//   Hexoban when the map is in Hexoban's layout and the options chose no
//   other variant; else the options' variant (Sokoban unless chosen).
// - Neighbours: Sokoban's are the four squares beside a cell; Hexoban's the
//   six hexagons (r, c -+ 2), (r -+ 1, c -+ 1); Trioban's the triangles left
//   and right and the one across its flat side: below it when r + c is even
//   (pointing up), above it when odd (pointing down).
// - The player is the one "@" or "+" of the grid; none when it holds no such
//   byte or more than one.
//
// These are also what the identity and the problems are worked out on, so
// each fact has this one source.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "collection_object.h"
#include "cratewise/cratewise.h"
#include "map_facts.h"

namespace cratewise {

// The grid's size. cells is width * height, the bytes the grid takes.
struct GridShape {
    std::size_t width = 0;
    std::size_t height = 0;
    std::size_t cells = 0;
};

// A map row: where its bytes start and how many there are before its line
// end.
struct RowSpan {
    std::size_t begin;
    std::size_t length;
};

// The map's rows, the thread's own, kept until it asks of another map;
// nullptr when memory for them runs out.
const std::vector<RowSpan>* map_rows(const cratewise_collection& set, const PuzzleBounds& puzzle);

// The shape of the puzzle's grid. False when width * height does not fit in
// a size_t (a map of a few hundred kilobytes can be that large on a 32-bit
// target): no buffer can hold such a grid.
bool grid_shape(const cratewise_collection& set, const PuzzleBounds& puzzle, GridShape& shape);
// The same from the map's facts, for a caller that has them already.
bool grid_shape(const MapFacts& facts, GridShape& shape);

// Writes the grid, shape.cells bytes, into out; shape is grid_shape's.
void write_grid(const cratewise_collection& set, const PuzzleBounds& puzzle,
                const GridShape& shape, char* out);
// The same with row r at out + r * stride (stride >= shape.width), for a
// caller that keeps a margin around the grid; of the bytes between rows,
// a "-" or "_" becomes " " and every other is left as it was.
void write_grid(const cratewise_collection& set, const PuzzleBounds& puzzle,
                const GridShape& shape, char* out, std::size_t stride);

// The grid into out, resized to shape.cells (its capacity is kept, so a
// caller that reuses one string allocates once). False when the grid is too
// large for a size_t or memory runs out; out and shape are then unspecified.
// Never throws.
bool read_grid(const cratewise_collection& set, const PuzzleBounds& puzzle, std::string& out,
               GridShape& shape);

// Puzzle k's variant (k must be in range), or of that puzzle.
cratewise_variant puzzle_variant(const cratewise_collection& set, std::size_t k);
cratewise_variant puzzle_variant(const cratewise_collection& set, const PuzzleBounds& puzzle);
// The same, with the map's facts (for its layout) already worked out.
cratewise_variant puzzle_variant(const cratewise_collection& set, const PuzzleBounds& puzzle,
                                 const MapFacts& facts);

// One step from a cell to a neighbour, in rows and columns.
struct GridStep {
    int rows;
    int columns;
};

constexpr int kMostNeighbours = 6;

// The steps to the neighbours of (row, column) under the variant, into
// steps (room for kMostNeighbours); returns how many. A step may lead off
// the grid: see step_to.
// They depend on the cell only through whether row + column is even.
inline int neighbour_steps(cratewise_variant variant, std::size_t row, std::size_t column,
                           GridStep steps[kMostNeighbours]) {
    switch (variant) {
        case CRATEWISE_VARIANT_HEXOBAN:
            steps[0] = {0, -2}, steps[1] = {0, 2}, steps[2] = {-1, -1};
            steps[3] = {-1, 1}, steps[4] = {1, -1}, steps[5] = {1, 1};
            return 6;
        case CRATEWISE_VARIANT_TRIOBAN:
            // Across the flat side: below a triangle pointing up, above one
            // pointing down.
            steps[0] = {0, -1}, steps[1] = {0, 1};
            steps[2] = {(row + column) % 2 == 0 ? 1 : -1, 0};
            return 3;
        case CRATEWISE_VARIANT_SOKOBAN:
            break;
    }
    steps[0] = {-1, 0}, steps[1] = {1, 0}, steps[2] = {0, -1}, steps[3] = {0, 1};
    return 4;
}

// The cell one step from (row, column), into (to_row, to_column); false when
// it lies outside the grid.
inline bool step_to(const GridShape& shape, std::size_t row, std::size_t column, GridStep step,
                    std::size_t& to_row, std::size_t& to_column) {
    // Unsigned wrap-around makes a step off the top or the left a huge
    // number, which the comparisons below reject with those off the end.
    to_row = row + static_cast<std::size_t>(static_cast<std::ptrdiff_t>(step.rows));
    to_column = column + static_cast<std::size_t>(static_cast<std::ptrdiff_t>(step.columns));
    return to_row < shape.height && to_column < shape.width;
}

// How many players a grid holds, as the player call answers it.
enum class PlayerFound { none, one, many };

// The player of a grid (row-major, shape.cells bytes): its cell when there
// is exactly one.
PlayerFound find_player(const char* grid, const GridShape& shape, std::size_t& row,
                        std::size_t& column);

// The same from the puzzle's text, without making its grid.
PlayerFound find_player(const cratewise_collection& set, const PuzzleBounds& puzzle,
                        std::size_t& row, std::size_t& column);

}  // namespace cratewise
