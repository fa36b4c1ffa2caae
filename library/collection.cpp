// SPDX-License-Identifier: MIT
#include "cratewise/collection.h"

#include <cstdlib>
#include <memory>
#include <new>

#include "memory.h"
#include "table_analysis.h"

namespace cratewise {

namespace {

// Each puzzle from its run of lines in the analysed table: the run is its
// whole group, and the map is the run's one block of map lines.
std::vector<PuzzleLayout> puzzle_layouts(const LineEntry* table, std::size_t count,
                                         std::size_t puzzles) {
    std::vector<PuzzleLayout> layouts;
    layouts.reserve(puzzles);
    platform::advise_sequential_use(layouts.data(), puzzles * sizeof(PuzzleLayout));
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

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

}  // namespace

CollectionLayout find_puzzles(const char* data, std::size_t length) {
    const std::size_t count = count_lines(data, length);
    // Every entry is written by the analysis, so the table needs no
    // clearing first; for a large text, clearing it costs as much as a pass.
    const std::size_t table_bytes = (count + 1) * sizeof(LineEntry);
    std::unique_ptr<LineEntry, FreeDeleter> table(
        static_cast<LineEntry*>(std::malloc(table_bytes)));
    if (!table) throw std::bad_alloc();
    platform::advise_sequential_use(table.get(), table_bytes);
    const TableAnalysis analysis = analyse_table(table.get(), count, data, length);
    if (analysis.header_search_failed) throw std::bad_alloc();

    CollectionLayout layout;
    layout.splits = analysis.puzzles >= 2;
    layout.header = {0, analysis.header_length};
    layout.puzzles = puzzle_layouts(table.get(), count, static_cast<std::size_t>(analysis.puzzles));
    return layout;
}

const char* version() { return CRATEWISE_VERSION_STRING; }

}  // namespace cratewise
