// SPDX-License-Identifier: MIT
// The six passes that grow each numbered map into its puzzle group: the title
// and comment lines above the map, the notes below it, and the text between
// it and the next puzzle, with blank lines trimmed from both ends.
//
// Their order decides who gets a line that could belong to two puzzles, so
// `attach_lines` runs them in the one order that gives the documented result.
#pragma once

#include <cstddef>

#include "line_table.h"

namespace cratewise {

// Each pass walks the table once and carries `prev`, the puzzle of the line
// handled just before it in the walk's direction (after it was handled),
// starting from 0. Each comes in two forms: over the whole table, and over
// entries [begin, end) only, with `prev` as the walk brings it into the
// range (from entry begin - 1 forwards, from entry end backwards); that form
// returns what the walk carries out of the range.

// Backwards: one blank line directly above a group joins it.
void attach_blank_above(LineEntry* table, std::size_t count);
PuzzleNumber attach_blank_above(LineEntry* table, std::size_t begin, std::size_t end,
                                PuzzleNumber prev);
// Forwards: the non-blank lines directly below a group join it.
void attach_text_below(LineEntry* table, std::size_t count);
PuzzleNumber attach_text_below(LineEntry* table, std::size_t begin, std::size_t end,
                               PuzzleNumber prev);
// Backwards: the non-blank lines directly above a group join it.
void attach_text_above(LineEntry* table, std::size_t count);
PuzzleNumber attach_text_above(LineEntry* table, std::size_t begin, std::size_t end,
                               PuzzleNumber prev);
// Forwards: every unassigned line after the first group joins the group above.
void fill_gaps(LineEntry* table, std::size_t count);
PuzzleNumber fill_gaps(LineEntry* table, std::size_t begin, std::size_t end, PuzzleNumber prev);
// Forwards: blank lines that open a group leave it.
void trim_leading_blanks(LineEntry* table, std::size_t count);
PuzzleNumber trim_leading_blanks(LineEntry* table, std::size_t begin, std::size_t end,
                                 PuzzleNumber prev);
// Backwards: blank lines that close a group leave it.
void trim_trailing_blanks(LineEntry* table, std::size_t count);
PuzzleNumber trim_trailing_blanks(LineEntry* table, std::size_t begin, std::size_t end,
                                  PuzzleNumber prev);

// Whether the text writes each title directly above its map with no blank
// line between puzzles: its first map has a non-blank line directly above
// it, and its last map none directly below it (it ends the text, or a blank
// line follows). This is a property of the whole text, decided once.
//
// In such a text the lines directly below one map are the next puzzle's
// title, not notes of the one above. So between attach_blank_above and
// attach_text_below one more walk runs, backwards: every unassigned
// non-blank line of a run that ends directly above a map line joins that
// map's puzzle; the run stops at the first blank or assigned line. In every
// other text the six passes run alone.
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
