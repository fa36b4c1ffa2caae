// SPDX-License-Identifier: MIT
// The passes that grow each numbered map into its puzzle group: the title
// and comment lines above the map, the notes below it, and the text between
// it and the next puzzle, with blank lines trimmed from both ends.
//
// Each pass walks the table once and carries `prev`, the puzzle of the line
// handled just before it in the walk's direction (after it was handled),
// starting from 0. In their order:
// 1. backwards: one blank unassigned line directly above a group joins it;
// 2. forwards: the non-blank unassigned lines directly below a group join it;
// 3. backwards: the non-blank unassigned lines directly above a group join it;
// 4. forwards: every unassigned line after the first group joins the group
//    above;
// 5. forwards: blank lines that open a group leave it;
// 6. backwards: blank lines that close a group leave it.
// Their order decides who gets a line that could belong to two puzzles, so
// `attach_lines` runs them in the one order that gives the documented result.
#pragma once

#include <cstddef>

#include "line_table.h"

namespace cratewise {

// Whether the text writes each title directly above its map with no blank
// line between puzzles: its first map has a non-blank line directly above
// it, and its last map none directly below it (it ends the text, or a blank
// line follows). This is a property of the whole text, decided once.
//
// In such a text the lines directly below one map are the next puzzle's
// title, not notes of the one above. So between passes 1 and 2 one more walk
// runs, backwards: every unassigned non-blank line of a run that ends
// directly above a map line joins that map's puzzle; the run stops at the
// first blank or assigned line. In every other text the six passes run
// alone.
bool writes_titles_touching_maps(const LineEntry* table, std::size_t count);

// Entries a tile of attach_lines holds: small enough that all six passes
// over it find it in the processor's nearest caches.
inline constexpr std::size_t kAttachTile = 4096;

// All six passes, with the walk of titles touching their maps where
// writes_titles_touching_maps holds, with the result of running them one
// after the other over the whole table. They run tile by tile instead, each
// tile read from memory once (the table entries count + 1, the sentinel,
// must be in place). Returns what writes_titles_touching_maps said.
bool attach_lines(LineEntry* table, std::size_t count, std::size_t tile = kAttachTile);

}  // namespace cratewise
