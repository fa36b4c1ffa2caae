// SPDX-License-Identifier: MIT
// What must hold after analysing any bytes at all. Shared by the property
// test and the fuzzer; each check returns "" or says what broke.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "table_analysis.h"
#include "cratewise/collection.h"

namespace cratewise::testing {

inline bool is_terminator(char c) { return c == '\r' || c == '\n'; }

// Lines tile the text exactly, each ending at its terminator.
inline std::string check_tiling(std::string_view text, const LineEntry* table, std::size_t count) {
    if (count == 0) return text.empty() ? "" : "no lines for a non-empty text";
    if (table[0].start != 0) return "first line does not start at 0";
    if (table[count].start != text.size()) return "sentinel is not at the end";
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t begin = table[i].start, end = table[i + 1].start;
        if (end <= begin) return "empty or reversed line " + std::to_string(i);
        std::size_t body_end = end;
        if (text[body_end - 1] == '\n' && body_end - begin >= 2 && text[body_end - 2] == '\r') {
            body_end -= 2;
        } else if (is_terminator(text[body_end - 1])) {
            body_end -= 1;
        } else if (i + 1 != count) {
            return "line " + std::to_string(i) + " is unterminated but not last";
        }
        for (std::size_t b = begin; b < body_end; ++b) {
            if (is_terminator(text[b])) return "terminator inside line " + std::to_string(i);
        }
    }
    return "";
}

// Each line's flags, worked out again byte by byte from their definitions.
inline std::string check_classification(std::string_view text, const LineEntry* table,
                                        std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        std::string_view body = text.substr(table[i].start, table[i + 1].start - table[i].start);
        while (!body.empty() && is_terminator(body.back())) body.remove_suffix(1);
        bool blank = true, map = true, wide = true, wall = false;
        for (std::size_t b = 0; b < body.size(); ++b) {
            const char c = body[b];
            if (static_cast<signed char>(c) > 0x20 && !(b == 0 && c == ';')) blank = false;
            const bool map_char =
                c != '\0' ? std::string_view("# .$*@+").find(c) != std::string_view::npos : true;
            map = map && map_char;
            wide = wide && (map_char || c == '-' || c == '_');
            wall = wall || c == '#';
        }
        if (table[i].is_blank != blank) return "blank flag of line " + std::to_string(i);
        if (table[i].is_map_chars != (map || (wide && wall))) {
            return "map flag of line " + std::to_string(i);
        }
    }
    return "";
}

// Groups: one contiguous run per puzzle, in order 1 to n, holding all its map
// lines, never ending with a blank line and never beginning with one, except
// the first when its leading lines became the header and a blank line came
// right after them. The header is whole lines before the first run.
inline std::string check_groups(const LineEntry* table, std::size_t count,
                                const TableAnalysis& analysis) {
    PuzzleNumber block = 0;
    bool in_block = false;
    for (std::size_t i = 0; i < count; ++i) {
        const bool map = is_map_line(table[i]);
        if (map && !in_block) ++block;
        in_block = map;
        if (map && table[i].puzzle != block)
            return "map line " + std::to_string(i) + " lost its puzzle";
    }
    if (block != analysis.puzzles) return "puzzle count differs from the map blocks";
    if (analysis.puzzles < 2) {
        for (std::size_t i = 0; i < count; ++i) {
            if (!is_map_line(table[i]) && table[i].puzzle != 0)
                return "grouped with fewer than two maps";
        }
        return analysis.header_length == 0 ? "" : "header with fewer than two maps";
    }
    PuzzleNumber last = 0;  // the puzzle of the latest run
    std::size_t first_run = count;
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
            if (first_run == count) first_run = i;
            last = puzzle;
        }
        i = end;
    }
    if (last != analysis.puzzles) return "not every puzzle has a run";
    std::size_t header_end = 0;
    while (header_end < count && table[header_end].start < analysis.header_length) ++header_end;
    if (table[header_end].start != analysis.header_length) return "header ends inside a line";
    if (header_end > first_run) return "header runs into the first group";
    return "";
}

// The layout's header, groups and the gaps between them cover the text in
// order, and each range is what the table says.
inline std::string check_layout(std::string_view text, const CollectionLayout& layout) {
    if (layout.header.begin != 0 || layout.header.end > text.size()) return "header out of range";
    std::size_t covered = layout.header.end;
    for (const PuzzleLayout& puzzle : layout.puzzles) {
        const ByteRange& whole = puzzle.whole;
        if (whole.begin < covered || whole.end <= whole.begin || whole.end > text.size()) {
            return "puzzle ranges overlap or leave the text";
        }
        if (puzzle.above_map.begin != whole.begin || puzzle.above_map.end != puzzle.map.begin ||
            puzzle.map.end != puzzle.below_map.begin || puzzle.below_map.end != whole.end ||
            puzzle.map.empty()) {
            return "puzzle parts do not make up the puzzle";
        }
        covered = whole.end;
    }
    return "";
}

// Analyses text as the split does and runs every check above; says what
// broke first, or "". analysis receives the result for further looks.
inline std::string check_analysis(std::string_view text, TableAnalysis* analysis = nullptr) {
    const std::size_t count = count_lines(text.data(), text.size());
    std::vector<LineEntry> table(count + 1);
    const TableAnalysis result = analyse_table(table.data(), count, text.data(), text.size());
    if (analysis) *analysis = result;
    std::string broken = check_tiling(text, table.data(), count);
    if (broken.empty()) broken = check_classification(text, table.data(), count);
    if (broken.empty()) broken = check_groups(table.data(), count, result);
    if (broken.empty()) broken = check_layout(text, find_puzzles(text.data(), text.size()));
    return broken;
}

}  // namespace cratewise::testing
