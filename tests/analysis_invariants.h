// SPDX-License-Identifier: MIT
// The analysis of any bytes at all, checked against the reference model and
// against what must hold of every split. Shared by the property test, the
// differential test and the fuzzers; each check returns "" or says what broke.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cratewise/collection.h"
#include "table_analysis.h"
#include "tests/reference_model.h"

namespace cratewise::testing {

// Groups: one contiguous run per puzzle, in order 1 to n, never ending with
// a blank line and never beginning with one, except the first when its
// leading lines became the header and a blank line came right after them.
inline std::string check_groups(const LineEntry* table, std::size_t count,
                                const TableAnalysis& analysis) {
    if (analysis.puzzles < 2) return "";
    PuzzleNumber last = 0;
    for (std::size_t i = 0; i < count;) {
        const PuzzleNumber puzzle = table[i].puzzle;
        std::size_t end = i;
        while (end < count && table[end].puzzle == puzzle) ++end;
        if (puzzle != 0) {
            if (puzzle != last + 1)
                return "run of puzzle " + std::to_string(puzzle) + " out of order";
            if (table[end - 1].is_blank) return "run ends with a blank line";
            const bool header_taken_from_it = puzzle == 1 && analysis.header_length > 0 &&
                                              table[i].start == analysis.header_length;
            if (table[i].is_blank && !header_taken_from_it) return "run begins with a blank line";
            last = puzzle;
        }
        i = end;
    }
    return last == analysis.puzzles ? "" : "not every puzzle has a run";
}

// The public call's ranges, worked out again from the model's lines.
inline std::string check_layout(std::string_view text, const reference::Model& model) {
    const CollectionLayout layout = find_puzzles(text.data(), text.size());
    if (layout.puzzles.size() != static_cast<std::size_t>(model.puzzles))
        return "layout: puzzle count";
    if (layout.splits != (model.puzzles >= 2)) return "layout: splits flag";
    if (layout.header.begin != 0 || layout.header.end != model.header_length)
        return "layout: header";
    for (std::size_t k = 0; k < layout.puzzles.size(); ++k) {
        std::size_t begin = text.size(), end = 0, map_begin = text.size(), map_end = 0;
        for (std::size_t i = 0; i < model.lines.size(); ++i) {
            if (model.puzzle[i] != static_cast<long long>(k + 1)) continue;
            begin = std::min(begin, model.lines[i].begin);
            end = std::max(end, model.lines[i].end);
            if (model.lines[i].is_map()) {
                map_begin = std::min(map_begin, model.lines[i].begin);
                map_end = std::max(map_end, model.lines[i].end);
            }
        }
        const PuzzleLayout& p = layout.puzzles[k];
        if (p.whole.begin != begin || p.whole.end != end)
            return "layout: puzzle " + std::to_string(k + 1);
        if (p.map.begin != map_begin || p.map.end != map_end)
            return "layout: map " + std::to_string(k + 1);
        if (p.above_map.begin != begin || p.above_map.end != map_begin ||
            p.below_map.begin != map_end || p.below_map.end != end) {
            return "layout: parts of puzzle " + std::to_string(k + 1);
        }
    }
    return "";
}

// Analyses text as the split does and compares every line (start, flags,
// puzzle) and the header with the model; then the groups and the public
// layout. Says what broke first, or "".
inline std::string check_analysis(std::string_view text, TableAnalysis* analysis = nullptr) {
    const std::size_t count = count_lines(text.data(), text.size());
    std::vector<LineEntry> table(count + 1);
    const TableAnalysis result = analyse_table(table.data(), count, text.data(), text.size());
    if (analysis) *analysis = result;
    const reference::Model model = reference::analyse(text);

    if (count != model.lines.size()) {
        return "line count " + std::to_string(count) + ", model " +
               std::to_string(model.lines.size());
    }
    if (table[count].start != text.size()) return "sentinel is not at the end";
    for (std::size_t i = 0; i < count; ++i) {
        const reference::Line& line = model.lines[i];
        const std::string at = " of line " + std::to_string(i);
        if (table[i].start != line.begin) return "start" + at;
        if (table[i].is_blank != line.blank) return "blank flag" + at;
        if (table[i].is_map_chars != line.map_chars) return "map flag" + at;
    }
    if (result.puzzles != model.puzzles) return "puzzle count";
    for (std::size_t i = 0; i < count; ++i) {
        if (table[i].puzzle != model.puzzle[i]) return "puzzle of line " + std::to_string(i);
    }
    if (result.header_length != model.header_length) return "header length";
    // The split numbers the maps while it classifies; the two steps apart
    // must give the same table.
    std::vector<LineEntry> apart(count + 1);
    classify_lines(apart.data(), count, text.data(), text.size());
    if (number_puzzles(apart.data(), count) != model.puzzles) return "number_puzzles count";
    for (std::size_t i = 0; i < count && result.puzzles < 2; ++i) {
        if (apart[i].puzzle != table[i].puzzle) return "number_puzzles, line " + std::to_string(i);
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (apart[i].start != table[i].start || apart[i].is_blank != table[i].is_blank ||
            apart[i].is_map_chars != table[i].is_map_chars) {
            return "classify_lines, line " + std::to_string(i);
        }
    }
    std::string broken = check_groups(table.data(), count, result);
    if (broken.empty()) broken = check_layout(text, model);
    return broken;
}

}  // namespace cratewise::testing
