/*
 * Turns a text into byte ranges by analysing its line table and cutting one range from each run of
 * lines sharing a nonzero puzzle number.
 */
#include "cratewise/collection.h"

#include "analysis/collection_analysis.h"

namespace cratewise {

CollectionLayout find_puzzles(const char* data, std::size_t length) {
    const std::size_t count = count_lines(data, length);
    std::vector<LineEntry> table(count + 1);
    const TableAnalysis analysis = analyse_table(table.data(), count, data, length);

    CollectionLayout layout;
    layout.map_blocks = static_cast<std::size_t>(analysis.puzzles);
    layout.header = {0, analysis.header_length};
    // With fewer than two puzzles, the layout carries only the count and header; its puzzle list
    // stays empty.
    if (analysis.puzzles < 2) return layout;
    layout.puzzles.reserve(layout.map_blocks);
    for (std::size_t p = 0; p < count;) {
        const PuzzleNumber puzzle = table[p].puzzle;
        const std::size_t begin = table[p].start;
        while (p < count && table[p].puzzle == puzzle) ++p;
        // At p == count this reads the extra sentinel entry, whose start closes the last range.
        if (puzzle != 0) layout.puzzles.push_back({begin, table[p].start});
    }
    return layout;
}

}  // namespace cratewise
