// SPDX-License-Identifier: MIT
// What can be wrong with a puzzle, worked out when asked for from its text.
// The rules, as cratewise.h gives them to programs, on the puzzle's grid
// with its variant's neighbours (see puzzle_grid.h):
//
// - NO_PLAYER: no "@" nor "+"; MANY_PLAYERS: more than one.
// - NO_BOX: no "$" nor "*".
// - BOX_GOAL_MISMATCH: boxes ("$", "*") and goals (".", "*", "+") differ in
//   number.
// - OPEN: a walk from a player (from each, when there are several), stepping
//   to any neighbour that is no wall ("#"), boxes and goals included, takes
//   a step off the grid or comes to a space on the grid's border (its first
//   or last row or column). A puzzle without a player takes no walk.
// - SOLVED: there are boxes, and none is a "$" (every one stands on a goal).
#pragma once

#include <cstddef>
#include <cstdint>

#include "collection_object.h"
#include "cratewise/cratewise.h"

namespace cratewise {

// Puzzle k's problems (k must be in range) into problems (untouched unless
// CRATEWISE_OK): CRATEWISE_OK, or CRATEWISE_ERROR_NO_MEMORY when the walk's
// memory cannot be had. Never throws.
cratewise_status puzzle_problems(const cratewise_collection& set, std::size_t k,
                                 std::uint32_t& problems);

}  // namespace cratewise
