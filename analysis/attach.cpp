// SPDX-License-Identifier: MIT
#include "attach.h"

#include <algorithm>

namespace cratewise {

// Each pass walks its entries once and carries `prev`, the puzzle of the
// line handled just before (after it was handled). The walks differ only in
// direction and in the rule applied to each line, so one template per
// direction keeps the six passes to their rules. Beside each rule stands
// what it does, written plainly on the line's fields (puzzle, is_blank,
// is_map_chars) and the carried value; the rule's own form, made for speed,
// gives the same result.
namespace {

// Four lines a step: the loop's own test and step would otherwise cost
// nearly as much as the rule on each line.
template <typename Rule>
PuzzleNumber walk_forwards(LineEntry* line, LineEntry* const end, PuzzleNumber prev, Rule rule) {
    for (; end - line >= 4; line += 4) {
        prev = rule(line[0], prev);
        prev = rule(line[1], prev);
        prev = rule(line[2], prev);
        prev = rule(line[3], prev);
    }
    for (; line != end; ++line) prev = rule(*line, prev);
    return prev;
}

// Two forward rules in one walk, the second applied to each line right
// after the first, each carrying its own `prev`: the same result as a walk
// with the first over the range followed by one with the second, since a
// forward rule at a line looks at nothing after it. The tile is read once
// instead of twice, and the two carried chains overlap.
template <typename First, typename Second>
void walk_forwards_twice(LineEntry* line, LineEntry* const end, PuzzleNumber& first_prev,
                         First first, PuzzleNumber& second_prev, Second second) {
    PuzzleNumber a = first_prev, b = second_prev;
    for (; end - line >= 4; line += 4) {
        a = first(line[0], a);
        b = second(line[0], b);
        a = first(line[1], a);
        b = second(line[1], b);
        a = first(line[2], a);
        b = second(line[2], b);
        a = first(line[3], a);
        b = second(line[3], b);
    }
    for (; line != end; ++line) {
        a = first(*line, a);
        b = second(*line, b);
    }
    first_prev = a;
    second_prev = b;
}

// A backward rule that hands on each line's own puzzle as it was, whatever
// it did to the line, carries nothing from line to line: what reaches a
// line is the next entry's puzzle before the walk got there. Such a rule
// can therefore run forwards, reading one entry ahead, and share the walk
// of a forward rule that follows it. Entry end is read, not changed.
template <typename Backward, typename Forward>
PuzzleNumber walk_forwards_looking_ahead(LineEntry* line, LineEntry* const end, Backward backward,
                                         PuzzleNumber prev, Forward forward) {
    for (; end - line >= 4; line += 4) {
        backward(line[0], line[1].puzzle);
        prev = forward(line[0], prev);
        backward(line[1], line[2].puzzle);
        prev = forward(line[1], prev);
        backward(line[2], line[3].puzzle);
        prev = forward(line[2], prev);
        backward(line[3], line[4].puzzle);
        prev = forward(line[3], prev);
    }
    for (; line != end; ++line) {
        backward(line[0], line[1].puzzle);
        prev = forward(line[0], prev);
    }
    return prev;
}

template <typename Rule>
PuzzleNumber walk_backwards(LineEntry* const first, LineEntry* line, PuzzleNumber prev,
                            Rule rule) {
    // line is one past the entry to handle next.
    for (; line - first >= 4; line -= 4) {
        prev = rule(line[-1], prev);
        prev = rule(line[-2], prev);
        prev = rule(line[-3], prev);
        prev = rule(line[-4], prev);
    }
    while (line != first) {
        --line;
        prev = rule(*line, prev);
    }
    return prev;
}

// Inside a tile the entries are in the nearest cache, so what costs is the
// rule itself; which way its tests go follows the text and no pattern a
// branch predictor could learn. So no rule branches: each makes its choice
// on one compare, and every entry is written back. A choice is either a
// conditional move, which GCC keeps when told that the compare goes either
// way as often, or, where GCC still branched once the rule was inlined into
// a walk, a mask: `puzzle | (prev & -taken)` is prev when the line had no
// puzzle and the rule takes prev, and the line's own puzzle otherwise.
// Puzzle numbers are never negative, so `puzzle | flag` is 0 only when both
// are. Each form was timed against the other on every rule; this mix was
// the fastest.
[[gnu::always_inline]] inline bool either_way(bool condition) {
    return __builtin_expect_with_probability(condition, true, 0.5);
}

// Joins a blank unassigned line to the group below it; only one joins, as
// the walk hands on the line's own puzzle, 0, once it took one.
// Plainly: if (prev && !puzzle && is_blank) { puzzle = prev; prev = 0; } else { prev = puzzle; }
PuzzleNumber join_blank_above(LineEntry& line, PuzzleNumber prev) {
    const PuzzleNumber puzzle = line.puzzle;
    const PuzzleNumber unassigned_blank = puzzle | PuzzleNumber{!line.is_blank};
    line.puzzle = puzzle | (prev & -PuzzleNumber{unassigned_blank == 0});
    return puzzle;
}

// Joins a non-blank unassigned line to the group it touches.
// Plainly: if (prev && !puzzle && !is_blank) puzzle = prev; prev = puzzle;
PuzzleNumber join_adjacent_text(LineEntry& line, PuzzleNumber prev) {
    const PuzzleNumber puzzle = line.puzzle;
    const PuzzleNumber unassigned_text = puzzle | PuzzleNumber{line.is_blank};
    const PuzzleNumber result = puzzle | (prev & -PuzzleNumber{unassigned_text == 0});
    line.puzzle = result;
    return result;
}

// Joins any unassigned line to the group above it.
// Plainly: if (prev && !puzzle) puzzle = prev; prev = puzzle;
PuzzleNumber join_gap(LineEntry& line, PuzzleNumber prev) {
    const PuzzleNumber puzzle = line.puzzle;
    const PuzzleNumber result = either_way(puzzle == 0) ? prev : puzzle;
    line.puzzle = result;
    return result;
}

// Drops a blank line that begins a group (seen in the walk's direction).
// What the line becomes when its puzzle differs from the one handed on is
// worked out without the carried value, so that only one compare and one
// choice link each line to the next.
// Plainly: if (puzzle != prev && puzzle && is_blank) puzzle = 0; prev = puzzle;
PuzzleNumber drop_blank_at_group_edge(LineEntry& line, PuzzleNumber prev) {
    const PuzzleNumber puzzle = line.puzzle;
    const PuzzleNumber unless_same = either_way(line.is_blank) ? 0 : puzzle;
    const PuzzleNumber result = either_way(puzzle == prev) ? puzzle : unless_same;
    line.puzzle = result;
    return result;
}

// In a text whose titles touch their maps: hands on a map line's own
// puzzle, passes what it is handed through a non-blank line, which takes it,
// and stops at a blank line. The walk runs after pass 2, so it takes a
// title from the puzzle above where that pass gave it there: the same
// result as the walk running before it, as it is specified, since pass 2
// carries the same puzzle through such a run either way and on from the map
// below it.
// Plainly: below = is_blank ? 0 : is_map_chars ? puzzle : below; if (below) puzzle = below;
PuzzleNumber join_title_to_map_below(LineEntry& line, PuzzleNumber below) {
    const PuzzleNumber puzzle = line.puzzle;
    // A non-blank line made of map characters is a map line.
    const PuzzleNumber chain =
        (line.is_map_chars ? puzzle : below) & -PuzzleNumber{!line.is_blank};
    line.puzzle = chain | (puzzle & -PuzzleNumber{chain == 0});
    return chain;
}

// The last entry in [from, end) for which stable(entry) holds, or end.
template <typename Stable>
std::size_t last_stable(const LineEntry* table, std::size_t from, std::size_t end, Stable stable) {
    for (std::size_t i = end; i > from; --i) {
        if (stable(table[i - 1])) return i - 1;
    }
    return end;
}

// Pass 3 over entries [begin, end), with `prev` as the walk brings it from
// entry end; returns what it carries out of entry begin.
PuzzleNumber attach_text_above(LineEntry* table, std::size_t begin, std::size_t end,
                               PuzzleNumber prev) {
    return walk_backwards(table + begin, table + end, prev, join_adjacent_text);
}

// Pass 6 likewise.
PuzzleNumber trim_trailing_blanks(LineEntry* table, std::size_t begin, std::size_t end,
                                  PuzzleNumber prev) {
    return walk_backwards(table + begin, table + end, prev, drop_blank_at_group_edge);
}

}  // namespace

bool writes_titles_touching_maps(const LineEntry* table, std::size_t count) {
    std::size_t first = 0;
    while (first < count && !is_map_line(table[first])) ++first;
    if (first == count || first == 0 || table[first - 1].is_blank) return false;
    std::size_t after_last = count;  // the entry after the last map line
    while (!is_map_line(table[after_last - 1])) --after_last;
    return after_last == count || table[after_last].is_blank;
}

namespace {

// The forward passes carry their `prev` from tile to tile. A backward pass
// over [begin, end) needs what its walk would carry out of entry end, which
// in general depends on every entry after it; but for some entries it is
// simply their own puzzle, known as soon as the passes before have handled
// them. Each backward pass therefore stops at the last such entry of what
// is ready and goes on from there with the next tile:
// - pass 1 hands on the numbered puzzle of any entry, as its rule gives a
//   blank line a puzzle only when that line had none, so it runs forwards
//   looking one entry ahead and needs no stop;
// - pass 3, attach_text_above, hands on the puzzle of an entry that has one
//   or is blank (its rule leaves both as they are);
// - the walk of titles touching their maps, which shares its walk, hands on
//   0 from a blank entry and a map line's own puzzle;
// - pass 6, trim_trailing_blanks, hands on the puzzle of an entry that has
//   none or is not blank (likewise).
template <bool kTitlesTouchMaps>
void attach_tiles(LineEntry* table, std::size_t count, std::size_t tile) {
    std::size_t done_first = 0;   // entries through pass 2
    std::size_t done_middle = 0;  // entries through pass 5
    std::size_t done_last = 0;    // entries through all six
    // Entries before these were searched for a place to stop and held none.
    std::size_t searched_middle = 0, searched_last = 0;
    PuzzleNumber below = 0, gaps = 0, leading = 0;
    auto hands_on_its_own = [](const LineEntry& e) {
        if constexpr (kTitlesTouchMaps) return e.is_blank || e.is_map_chars;
        return e.puzzle != 0 || e.is_blank;
    };
    auto keeps_trailing = [](const LineEntry& e) { return e.puzzle == 0 || !e.is_blank; };
    while (done_last < count) {
        const std::size_t end = count - done_first > tile ? done_first + tile : count;
        // Passes 1 and 2 over the same entries; entry end has been through
        // no pass yet, and the sentinel has puzzle 0.
        below = walk_forwards_looking_ahead(table + done_first, table + end, join_blank_above,
                                            below, join_adjacent_text);
        done_first = end;

        std::size_t stop = end;
        if (end != count) {
            stop = last_stable(table, std::max(searched_middle, done_middle + 1), end,
                               hands_on_its_own);
            searched_middle = end;
            if (stop == end) continue;
        }
        const PuzzleNumber above = stop == count ? 0 : table[stop].puzzle;
        if constexpr (kTitlesTouchMaps) {
            PuzzleNumber title = stop == count || table[stop].is_blank ? 0 : table[stop].puzzle;
            walk_backwards(table + done_middle, table + stop, above,
                           [&title](LineEntry& line, PuzzleNumber prev) {
                               title = join_title_to_map_below(line, title);
                               return join_adjacent_text(line, prev);
                           });
        } else {
            attach_text_above(table, done_middle, stop, above);
        }
        // Passes 4 and 5 over the same entries.
        walk_forwards_twice(table + done_middle, table + stop, gaps, join_gap, leading,
                            drop_blank_at_group_edge);
        done_middle = stop;

        std::size_t last = stop;
        if (stop != count) {
            last = last_stable(table, std::max(searched_last, done_last + 1), stop,
                               keeps_trailing);
            searched_last = stop;
            if (last == stop) continue;
        }
        trim_trailing_blanks(table, done_last, last, last == count ? 0 : table[last].puzzle);
        done_last = last;
    }
}

}  // namespace

bool attach_lines(LineEntry* table, std::size_t count, std::size_t tile) {
    if (tile == 0) tile = 1;
    const bool titles_touch_maps = writes_titles_touching_maps(table, count);
    if (titles_touch_maps) {
        attach_tiles<true>(table, count, tile);
    } else {
        attach_tiles<false>(table, count, tile);
    }
    return titles_touch_maps;
}

}  // namespace cratewise
