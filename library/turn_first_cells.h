// SPDX-License-Identifier: MIT
// The identity's step 2 (puzzle_identity.h): where the player is placed in
// each of a square grid's eight turns, worked out from the free walk's first
// and last cell of each row. The turns read off the grid's bytes place it
// from here; those read off rows of bits (identity_from_bit_rows.cpp) find
// the same eight cells from their words, in the same order.
#pragma once

#include <cstddef>

namespace cratewise {

// A cell in grid rows and columns, signed: Trioban's cut may start one
// column left of the grid.
struct At {
    std::ptrdiff_t row = 0;
    std::ptrdiff_t column = 0;
};

// Step 2's candidates: the free walk's first cell in the row-major order
// of each of the eight turns, read in the grid's own rows and columns.
// Index: 4 when the turned rows are the grid's columns, + 2 when they run
// from its last line, + 1 when each runs from its far end. Given the free
// walk's first and last cell of each row, row by row from the top.
struct FirstCells {
    At cell[8];
    bool any = false;
    void note_row(std::ptrdiff_t r, std::ptrdiff_t first, std::ptrdiff_t last) {
        const At left{r, first}, right{r, last};
        if (!any) {
            cell[0] = cell[4] = cell[5] = left;   // rows down, each left to right; columns from the left
            cell[1] = cell[6] = cell[7] = right;  // rows down, each right to left; columns from the right
            any = true;
        }
        cell[2] = left;   // rows up, each left to right: the last row's first cell
        cell[3] = right;  // rows up, each right to left
        if (first < cell[4].column) cell[4] = left;    // columns left to right, each down
        if (first <= cell[5].column) cell[5] = left;   // columns left to right, each up
        if (last > cell[6].column) cell[6] = right;    // columns right to left, each down
        if (last >= cell[7].column) cell[7] = right;   // columns right to left, each up
    }
};

}  // namespace cratewise
