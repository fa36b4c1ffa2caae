// SPDX-License-Identifier: MIT
#include "cratewise/collection.h"

#include <new>

#include "table_analysis.h"

namespace cratewise {

namespace {

// Each puzzle from its run of lines in the analysed table: the run is its
// whole group, and the map is the run's one block of map lines.
std::vector<PuzzleLayout> puzzle_layouts(const LineEntry* table, std::size_t count,
                                         std::size_t puzzles) {
    std::vector<PuzzleLayout> layouts;
    layouts.reserve(puzzles);
    for (std::size_t p = 0; p < count;) {
        const PuzzleNumber puzzle = table[p].puzzle;
        if (puzzle == 0) {
            ++p;
            continue;
        }
        PuzzleLayout layout;
        layout.whole.begin = table[p].start;
        while (p < count && table[p].puzzle == puzzle && !is_map_line(table[p])) ++p;
        layout.map.begin = table[p].start;
        while (p < count && table[p].puzzle == puzzle && is_map_line(table[p])) ++p;
        layout.map.end = table[p].start;
        while (p < count && table[p].puzzle == puzzle) ++p;
        layout.whole.end = table[p].start;
        layout.above_map = {layout.whole.begin, layout.map.begin};
        layout.below_map = {layout.map.end, layout.whole.end};
        layouts.push_back(layout);
    }
    return layouts;
}

}  // namespace

CollectionLayout find_puzzles(const char* data, std::size_t length) {
    const std::size_t count = count_lines(data, length);
    std::vector<LineEntry> table(count + 1);
    const TableAnalysis analysis = analyse_table(table.data(), count, data, length);
    if (analysis.header_search_failed) throw std::bad_alloc();

    CollectionLayout layout;
    layout.splits = analysis.puzzles >= 2;
    layout.header = {0, analysis.header_length};
    layout.puzzles =
        puzzle_layouts(table.data(), count, static_cast<std::size_t>(analysis.puzzles));
    return layout;
}

const char* version() { return CRATEWISE_VERSION_STRING; }

}  // namespace cratewise
