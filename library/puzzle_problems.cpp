// SPDX-License-Identifier: MIT
// The problems of a puzzle; the rules are those puzzle_problems.h states.
//
// The cells are counted and walked on one copy of the grid, the walk the
// identity takes too (puzzle_walk.h). A huge map whose first player steps
// off the grid at once is answered without a copy.
#include "puzzle_problems.h"

#include <cstring>

#include "map_facts.h"
#include "puzzle_grid.h"
#include "puzzle_walk.h"

namespace cratewise {

namespace {

// For a huge map, the first player's own steps, read without a copy: a map
// of one long row is open at its first step, and worth no copy of its size.
bool first_player_steps_off(cratewise_variant variant, const cratewise_collection& set,
                            const PuzzleBounds& puzzle, const GridShape& shape) {
    std::size_t row = 0, column = 0;
    if (find_player(set, puzzle, row, column) == PlayerFound::none) return false;
    GridStep steps[kMostNeighbours];
    const int count = neighbour_steps(variant, row, column, steps);
    for (int i = 0; i < count; ++i) {
        std::size_t to_row = 0, to_column = 0;
        if (!step_to(shape, row, column, steps[i], to_row, to_column)) return true;
    }
    return false;
}

constexpr std::size_t kHugeCells = std::size_t{1} << 20;

}  // namespace

cratewise_status puzzle_problems(const cratewise_collection& set, std::size_t k,
                                 std::uint32_t& problems) {
    PuzzleWalk* walk = nullptr;
    if (walk_puzzle_from_text(set, k, walk)) {
        problems = walk->problems;
        return CRATEWISE_OK;
    }
    const PuzzleBounds& puzzle = set.puzzles[k];
    GridShape shape;
    const bool shape_fits = grid_shape(set, puzzle, shape);
    // A huge map is copied only when its first player's own steps do not
    // already lead out; the counts then come from its text.
    if (!shape_fits || shape.cells >= kHugeCells) {
        const cratewise_variant variant = puzzle_variant(set, puzzle);
        if (first_player_steps_off(variant, set, puzzle, shape)) {
            const MapFacts facts = map_facts(set.data, set.length, puzzle.map_begin, puzzle.map_end);
            // A map row holds map bytes only, so a "$" among them is a box off a goal.
            const bool loose_box = std::memchr(set.data + puzzle.map_begin, '$',
                                               puzzle.map_end - puzzle.map_begin) != nullptr;
            problems = counted_problems(facts.boxes, loose_box, facts.goals, facts.players) |
                       CRATEWISE_PROBLEM_OPEN;
            return CRATEWISE_OK;
        }
        if (!shape_fits) return CRATEWISE_ERROR_NO_MEMORY;
    }
    const cratewise_status status = walk_puzzle(set, k, walk, false, true);
    if (status != CRATEWISE_OK) return status;
    problems = walk->problems;
    // What a huge map took is given back now, as the identity is seldom
    // asked of such a map.
    give_back_if_huge(*walk);
    return CRATEWISE_OK;
}

}  // namespace cratewise
