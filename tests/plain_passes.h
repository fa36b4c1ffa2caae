// SPDX-License-Identifier: MIT
// The grouping passes one at a time, each the plainest loop over the
// reference model's lines, in the order the model's attach runs them: for
// the tests that show, line by line, what each pass does to a set. The
// tests hold these to reference::attach, so the two cannot drift apart.
#pragma once

#include <cstddef>
#include <vector>

#include "tests/reference_model.h"

namespace cratewise::reference::pass {

// The puzzle of each line; 0 for none.
using Puzzles = std::vector<long long>;

// Each pass keeps `prev`, the puzzle of the line handled just before.

// 1. One blank line directly above a group joins it (backwards).
inline void blank_above(const std::vector<Line>& lines, Puzzles& p) {
    long long prev = 0;
    for (std::size_t i = lines.size(); i-- > 0;) {
        if (prev != 0 && p[i] == 0 && lines[i].blank) {
            p[i] = prev;
            prev = 0;
        } else {
            prev = p[i];
        }
    }
}

// Where titles touch their maps, between passes 1 and 2: the text lines
// directly above each map, up to a blank or an assigned line, join it
// (backwards).
inline void titles_above_maps(const std::vector<Line>& lines, Puzzles& p) {
    for (std::size_t i = lines.size(); i-- > 0;) {
        if (!lines[i].is_map()) continue;
        for (std::size_t j = i; j-- > 0 && p[j] == 0 && !lines[j].blank;) p[j] = p[i];
    }
}

// 2. Text directly below joins (forwards).
inline void text_below(const std::vector<Line>& lines, Puzzles& p) {
    long long prev = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (prev != 0 && p[i] == 0 && !lines[i].blank) p[i] = prev;
        prev = p[i];
    }
}

// 3. Text directly above joins (backwards).
inline void text_above(const std::vector<Line>& lines, Puzzles& p) {
    long long prev = 0;
    for (std::size_t i = lines.size(); i-- > 0;) {
        if (prev != 0 && p[i] == 0 && !lines[i].blank) p[i] = prev;
        prev = p[i];
    }
}

// 4. Every other line after the first group goes to the group above
// (forwards).
inline void fill_gaps(const std::vector<Line>& lines, Puzzles& p) {
    long long prev = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (prev != 0 && p[i] == 0) p[i] = prev;
        prev = p[i];
    }
}

// 5. Blank lines opening a group leave it (forwards).
inline void trim_leading_blanks(const std::vector<Line>& lines, Puzzles& p) {
    long long prev = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (p[i] != prev && p[i] != 0 && lines[i].blank) p[i] = 0;
        prev = p[i];
    }
}

// 6. Blank lines closing a group leave it (backwards).
inline void trim_trailing_blanks(const std::vector<Line>& lines, Puzzles& p) {
    long long prev = 0;
    for (std::size_t i = lines.size(); i-- > 0;) {
        if (p[i] != prev && p[i] != 0 && lines[i].blank) p[i] = 0;
        prev = p[i];
    }
}

using Pass = void (*)(const std::vector<Line>&, Puzzles&);

// The six passes in their order.
inline constexpr Pass kSix[] = {blank_above, text_below,          text_above,
                                fill_gaps,   trim_leading_blanks, trim_trailing_blanks};

// All of them, one after the other, with the walk of titles touching their
// maps where the text writes them so; returns whether it ran.
inline bool all(const std::vector<Line>& lines, Puzzles& p) {
    const bool titles = titles_touch_maps(lines);
    blank_above(lines, p);
    if (titles) titles_above_maps(lines, p);
    text_below(lines, p);
    text_above(lines, p);
    fill_gaps(lines, p);
    trim_leading_blanks(lines, p);
    trim_trailing_blanks(lines, p);
    return titles;
}

}  // namespace cratewise::reference::pass
