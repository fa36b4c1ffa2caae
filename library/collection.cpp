// SPDX-License-Identifier: MIT
#include "cratewise/collection.h"

#include <cstdlib>
#include <memory>

#include "array_size.h"
#include "groups.h"
#include "memory.h"
#include "scan_paths.h"
#include "table_analysis.h"

namespace cratewise {

namespace {

// Each puzzle from its group in the analysed table.
std::vector<PuzzleLayout> puzzle_layouts(const LineEntry* table, std::size_t count,
                                         std::uint64_t puzzles) {
    std::uint64_t bytes = 0;
    if (!array_bytes(puzzles, sizeof(PuzzleLayout), bytes)) throw OutOfMemory(bytes);
    std::vector<PuzzleLayout> layouts;
    try {
        layouts.reserve(static_cast<std::size_t>(puzzles));
    } catch (const std::bad_alloc&) {
        throw OutOfMemory(bytes);
    }
    platform::advise_sequential_use(layouts.data(), static_cast<std::size_t>(bytes));
    // Offsets into the text, so they fit in a size_t on every target.
    auto offset = [table](std::size_t entry) {
        return static_cast<std::size_t>(table[entry].start);
    };
    for_each_group(table, count, [&](const GroupLines& group) {
        PuzzleLayout layout;
        layout.whole = {offset(group.first), offset(group.end)};
        layout.map = {offset(group.map_first), offset(group.map_end)};
        layout.above_map = {layout.whole.begin, layout.map.begin};
        layout.below_map = {layout.map.end, layout.whole.end};
        layouts.push_back(layout);
    });
    return layouts;
}

}  // namespace

CollectionLayout find_puzzles(const char* data, std::size_t length) {
    return find_puzzles(data, length, FindOptions{});
}

CollectionLayout find_puzzles(const char* data, std::size_t length, const FindOptions& options) {
    LineTableMemory memory = allocate_line_table(data, length);
    if (!memory.table) throw OutOfMemory(memory.bytes_asked);
    const TableAnalysis analysis = analyse_table(memory.table.get(), memory.capacity, data, length);
    if (analysis.header_search_failed && !options.keep_puzzles_without_header) {
        throw OutOfMemory(analysis.header_search_bytes);
    }

    CollectionLayout layout;
    layout.splits = analysis.puzzles >= 2;
    layout.header = {0, analysis.header_length};
    layout.header_search_failed = analysis.header_search_failed;
    layout.titles_touch_maps = analysis.titles_touch_maps;
    layout.puzzles = puzzle_layouts(memory.table.get(), analysis.count,
                                    static_cast<std::uint64_t>(analysis.puzzles));
    return layout;
}

const char* simd_path() { return scan_path_name(scan_choice().path); }

SimdRequest simd_request() {
    switch (scan_choice().request) {
        case ScanRequest::honoured:
            return SimdRequest::honoured;
        case ScanRequest::unknown:
            return SimdRequest::unknown;
        case ScanRequest::unavailable:
            return SimdRequest::unavailable;
        case ScanRequest::unset:
            break;
    }
    return SimdRequest::unset;
}

const char* version() { return CRATEWISE_VERSION_STRING; }

}  // namespace cratewise
