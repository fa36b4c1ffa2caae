// SPDX-License-Identifier: MIT
// The C calls of a puzzle's grid: its variant, the grid itself, its player
// and its problems. Each is worked out when asked; no exception crosses
// them.
#include <cstdint>
#include <cstring>

#include "collection_object.h"
#include "cratewise/cratewise.h"
#include "puzzle_grid.h"
#include "puzzle_problems.h"

namespace {

// The unnamed namespace keeps this helper private to its source file, so it does not clash with
// the one of the same name in c_api.cpp.
const cratewise::PuzzleBounds* puzzle(const cratewise_collection* collection, size_t k) {
    if (!collection || k >= collection->puzzles.size()) return nullptr;
    return &collection->puzzles[k];
}

// A C caller can pass any number as the enum, so the accepted values are listed. A new variant has
// to be added here and in cratewise_variant_name.
bool is_variant(cratewise_variant variant) {
    return variant == CRATEWISE_VARIANT_SOKOBAN || variant == CRATEWISE_VARIANT_HEXOBAN ||
           variant == CRATEWISE_VARIANT_TRIOBAN;
}

}  // namespace

// An unknown variant gives null, so the result needs a check before it is printed.
extern "C" const char* cratewise_variant_name(cratewise_variant variant) {
    // Programs compare and show these words, so they never change.
    switch (variant) {
        case CRATEWISE_VARIANT_SOKOBAN:
            return "Sokoban";
        case CRATEWISE_VARIANT_HEXOBAN:
            return "Hexoban";
        case CRATEWISE_VARIANT_TRIOBAN:
            return "Trioban";
    }
    return nullptr;
}

extern "C" cratewise_status cratewise_options_set_variant(cratewise_options* options,
                                                          cratewise_variant variant) {
    if (!options || !is_variant(variant)) return CRATEWISE_ERROR_INVALID_ARGUMENT;
    options->variant = variant;
    // The choice is recorded beside the value, so that picking the variant the options already
    // held can still be told from picking none.
    options->variant_chosen = true;
    return CRATEWISE_OK;
}

// The variant is returned as an int to leave room for -1, the answer for a missing puzzle.
extern "C" int cratewise_puzzle_variant(const cratewise_collection* collection, size_t k) {
    const cratewise::PuzzleBounds* p = puzzle(collection, k);
    return p ? cratewise::puzzle_variant(*collection, *p) : -1;
}

extern "C" cratewise_status cratewise_puzzle_grid(const cratewise_collection* collection,
                                                  size_t k, char* buffer, size_t capacity,
                                                  size_t* length) {
    const cratewise::PuzzleBounds* p = puzzle(collection, k);
    if (!p || !length || (!buffer && capacity > 0)) return CRATEWISE_ERROR_INVALID_ARGUMENT;
    cratewise::GridShape shape;
    // A failure to work out the shape is reported as lack of memory, with a length of SIZE_MAX so
    // that it cannot be taken for a size to allocate.
    if (!cratewise::grid_shape(*collection, *p, shape)) {
        *length = SIZE_MAX;
        return CRATEWISE_ERROR_NO_MEMORY;
    }
    *length = shape.cells;
    // This test must come before write_grid, which is not told the capacity. A grid of 12 cells
    // needs 13 bytes because of the closing zero; a null buffer with capacity 0 ends here with the
    // length set.
    if (capacity <= shape.cells) return CRATEWISE_ERROR_BUFFER_TOO_SMALL;
    cratewise::write_grid(*collection, *p, shape, buffer);
    buffer[shape.cells] = '\0';
    return CRATEWISE_OK;
}

extern "C" int cratewise_puzzle_player(const cratewise_collection* collection, size_t k,
                                       size_t* row, size_t* column) {
    const cratewise::PuzzleBounds* p = puzzle(collection, k);
    if (!p) return -1;
    size_t found_row = 0, found_column = 0;
    // No player and several players both give 0, with row and column left untouched. The problem
    // names below tell the two cases apart.
    if (cratewise::find_player(*collection, *p, found_row, found_column) !=
        cratewise::PlayerFound::one) {
        return 0;
    }
    if (row) *row = found_row;
    if (column) *column = found_column;
    return 1;
}

extern "C" const char* cratewise_problem_name(cratewise_problem problem) {
    // Words for lists and programs, which match them: they never change.
    switch (problem) {
        case CRATEWISE_PROBLEM_NO_PLAYER:
            return "no-player";
        case CRATEWISE_PROBLEM_MANY_PLAYERS:
            return "many-players";
        case CRATEWISE_PROBLEM_NO_BOX:
            return "no-box";
        case CRATEWISE_PROBLEM_BOX_GOAL_MISMATCH:
            return "box-goal-mismatch";
        case CRATEWISE_PROBLEM_OPEN:
            return "open";
        case CRATEWISE_PROBLEM_SOLVED:
            return "solved";
    }
    return nullptr;
}

// These are phrases for people to read, unlike the hyphenated names above. Both functions give
// null for an unknown problem, so a new one needs a case in each.
extern "C" const char* cratewise_problem_text(cratewise_problem problem) {
    switch (problem) {
        case CRATEWISE_PROBLEM_NO_PLAYER:
            return "no player";
        case CRATEWISE_PROBLEM_MANY_PLAYERS:
            return "more than one player";
        case CRATEWISE_PROBLEM_NO_BOX:
            return "no box";
        case CRATEWISE_PROBLEM_BOX_GOAL_MISMATCH:
            return "boxes and goals differ in number";
        case CRATEWISE_PROBLEM_OPEN:
            return "the walls do not close the level";
        case CRATEWISE_PROBLEM_SOLVED:
            return "already solved";
    }
    return nullptr;
}

extern "C" cratewise_status cratewise_puzzle_problems(const cratewise_collection* collection,
                                                      size_t k, uint32_t* problems) {
    const cratewise::PuzzleBounds* p = puzzle(collection, k);
    // The puzzle is looked up only to check k, as the call below takes the number itself.
    if (!p || !problems) return CRATEWISE_ERROR_INVALID_ARGUMENT;
    // The status is passed on as it is, so a failure while looking for problems reaches the
    // caller.
    return cratewise::puzzle_problems(*collection, k, *problems);
}
