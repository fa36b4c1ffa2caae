// Builds a line table from text the way the split does, for tests that need
// no disk.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "analysis/line_table.h"

namespace cratewise::testing {

// Counts, classifies and numbers the lines of text; the last entry is the sentinel.
inline std::vector<LineEntry> build_table(std::string_view text) {
    const std::size_t count = count_lines(text.data(), text.size());
    std::vector<LineEntry> table(count + 1);
    classify_lines(table.data(), count, text.data(), text.size());
    table[count].start = text.size();
    table[count].puzzle = 0;
    number_puzzles(table.data(), count);
    return table;
}

inline std::size_t line_count(const std::vector<LineEntry>& table) { return table.size() - 1; }

inline std::vector<PuzzleNumber> puzzles_of(const std::vector<LineEntry>& table) {
    std::vector<PuzzleNumber> puzzles;
    for (std::size_t i = 0; i < line_count(table); ++i) puzzles.push_back(table[i].puzzle);
    return puzzles;
}

// Joins lines with LF after each.
inline std::string lf_lines(std::initializer_list<std::string_view> lines) {
    std::string text;
    for (std::string_view line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

}  // namespace cratewise::testing
