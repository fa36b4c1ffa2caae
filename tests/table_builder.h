// SPDX-License-Identifier: MIT
// Builds a line table from text the way the split does, for tests that need
// no disk.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "line_table.h"
#include "tests/poisoned_table.h"
#include "tests/scan_path_under_test.h"

namespace cratewise::testing {

// Counts, classifies and numbers the lines of text; the last entry is the sentinel.
inline std::vector<LineEntry> build_table(std::string_view text) {
    const ScanPath path = internal_scan_path_under_test();
    const std::size_t count = count_lines(text.data(), text.size(), path);
    std::vector<LineEntry> table = poisoned_table(count + 1);
    classify_lines(table.data(), count, text.data(), text.size(), path);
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
template <typename Lines>
std::string lf_lines(const Lines& lines) {
    std::string text;
    for (std::string_view line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

inline std::string lf_lines(std::initializer_list<std::string_view> lines) {
    return lf_lines<std::initializer_list<std::string_view>>(lines);
}

}  // namespace cratewise::testing

#include "attach.h"
#include "header.h"

namespace cratewise::testing {

struct Analysis {
    std::vector<LineEntry> table;
    PuzzleNumber puzzles = 0;
    std::size_t header_length = 0;
};

// The whole analysis of a split with two or more puzzles.
inline Analysis analyse(std::string_view text) {
    Analysis result;
    result.table = build_table(text);
    const std::size_t count = line_count(result.table);
    result.puzzles = number_puzzles(result.table.data(), count);
    attach_lines(result.table.data(), count);
    find_header(result.header_length, result.puzzles, result.table.data(), count);
    return result;
}

}  // namespace cratewise::testing
