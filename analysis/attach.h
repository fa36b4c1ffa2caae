// SPDX-License-Identifier: MIT
// The six passes that grow each numbered map into its puzzle group: the title
// and comment lines above the map, the notes below it, and the text between
// it and the next puzzle, with blank lines trimmed from both ends.
//
// Their order decides who gets a line that could belong to two puzzles, so
// `attach_lines` runs them in the one order that gives the documented result.
#pragma once

#include "line_table.h"

namespace cratewise {

// Backwards: one blank line directly above a group joins it.
void attach_blank_above(LineEntry* table, std::size_t count);
// Forwards: the non-blank lines directly below a group join it.
void attach_text_below(LineEntry* table, std::size_t count);
// Backwards: the non-blank lines directly above a group join it.
void attach_text_above(LineEntry* table, std::size_t count);
// Forwards: every unassigned line after the first group joins the group above.
void fill_gaps(LineEntry* table, std::size_t count);
// Forwards: blank lines that open a group leave it.
void trim_leading_blanks(LineEntry* table, std::size_t count);
// Backwards: blank lines that close a group leave it.
void trim_trailing_blanks(LineEntry* table, std::size_t count);

// All six passes, in order.
void attach_lines(LineEntry* table, std::size_t count);

}  // namespace cratewise
