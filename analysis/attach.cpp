// SPDX-License-Identifier: MIT
#include "attach.h"

namespace cratewise {

// Each pass walks the table once and carries `prev`, the puzzle of the line
// handled just before (after it was handled). The walks differ only in
// direction and in the rule applied to each line, so one template per
// direction keeps the six passes to their rules.
namespace {

// Four lines a step: the loop's own test and step would otherwise cost
// nearly as much as the rule on each line.
template <typename Rule>
void walk_forwards(LineEntry* table, std::size_t count, Rule rule) {
    PuzzleNumber prev = 0;
    LineEntry* line = table;
    LineEntry* const end = table + count;
    for (; end - line >= 4; line += 4) {
        prev = rule(line[0], prev);
        prev = rule(line[1], prev);
        prev = rule(line[2], prev);
        prev = rule(line[3], prev);
    }
    for (; line != end; ++line) prev = rule(*line, prev);
}

template <typename Rule>
void walk_backwards(LineEntry* table, std::size_t count, Rule rule) {
    PuzzleNumber prev = 0;
    LineEntry* line = table + count;  // one past the line to handle next
    for (; line - table >= 4; line -= 4) {
        prev = rule(line[-1], prev);
        prev = rule(line[-2], prev);
        prev = rule(line[-3], prev);
        prev = rule(line[-4], prev);
    }
    while (line != table) {
        --line;
        prev = rule(*line, prev);
    }
}

// The rules read the puzzle once and test the common case first: most
// lines are left as they are.

// Joins a non-blank unassigned line to the group it touches.
PuzzleNumber join_adjacent_text(LineEntry& line, PuzzleNumber prev) {
    const PuzzleNumber puzzle = line.puzzle;
    if (puzzle != 0 || prev == 0 || line.is_blank) return puzzle;
    line.puzzle = prev;
    return prev;
}

// Drops a blank line that begins a group (seen in the walk's direction).
PuzzleNumber drop_blank_at_group_edge(LineEntry& line, PuzzleNumber prev) {
    const PuzzleNumber puzzle = line.puzzle;
    if (puzzle == prev || puzzle == 0 || !line.is_blank) return puzzle;
    line.puzzle = 0;
    return 0;
}

}  // namespace

void attach_blank_above(LineEntry* table, std::size_t count) {
    walk_backwards(table, count, [](LineEntry& line, PuzzleNumber prev) -> PuzzleNumber {
        const PuzzleNumber puzzle = line.puzzle;
        if (puzzle != 0 || prev == 0 || !line.is_blank) return puzzle;
        line.puzzle = prev;
        return 0;  // only one blank line joins
    });
}

void attach_text_below(LineEntry* table, std::size_t count) {
    walk_forwards(table, count, join_adjacent_text);
}

void attach_text_above(LineEntry* table, std::size_t count) {
    walk_backwards(table, count, join_adjacent_text);
}

void fill_gaps(LineEntry* table, std::size_t count) {
    walk_forwards(table, count, [](LineEntry& line, PuzzleNumber prev) {
        const PuzzleNumber puzzle = line.puzzle;
        if (puzzle != 0 || prev == 0) return puzzle;
        line.puzzle = prev;
        return prev;
    });
}

void trim_leading_blanks(LineEntry* table, std::size_t count) {
    walk_forwards(table, count, drop_blank_at_group_edge);
}

void trim_trailing_blanks(LineEntry* table, std::size_t count) {
    walk_backwards(table, count, drop_blank_at_group_edge);
}

void attach_lines(LineEntry* table, std::size_t count) {
    attach_blank_above(table, count);
    attach_text_below(table, count);
    attach_text_above(table, count);
    fill_gaps(table, count);
    trim_leading_blanks(table, count);
    trim_trailing_blanks(table, count);
}

}  // namespace cratewise
