// SPDX-License-Identifier: MIT
#include <atomic>
#include <cstdlib>
#include <memory>

#include "array_size.h"
#include "collection_format.h"
#include "collection_object.h"
#include "groups.h"
#include "memory.h"
#include "memory_error.h"
#include "table_analysis.h"

namespace cratewise {

namespace {

// Each puzzle from its group in the analysed table.
std::vector<PuzzleBounds> puzzle_bounds(const LineEntry* table, std::size_t count,
                                        std::uint64_t puzzles) {
    std::uint64_t bytes = 0;
    // The size is worked out ahead of the reserve so that either failure can report the bytes
    // asked for.
    if (!array_bytes(puzzles, sizeof(PuzzleBounds), bytes)) throw NoMemory(bytes);
    std::vector<PuzzleBounds> bounds;
    try {
        bounds.reserve(static_cast<std::size_t>(puzzles));
    } catch (const std::bad_alloc&) {
        throw NoMemory(bytes);
    }
    // Asked between the reserve and the first push_back, while the array's new memory has not been
    // written by this code.
    platform::ask_for_huge_pages(bounds.data(), static_cast<std::size_t>(bytes));
    // Offsets into the text, so they fit in a size_t on every target.
    auto offset = [table](std::size_t entry) {
        return static_cast<std::size_t>(table[entry].start);
    };
    for_each_group(table, count, [&](const GroupLines& group) {
        // Each group becomes four ascending offsets, so the bounds no longer need the table once
        // it is gone.
        bounds.push_back({offset(group.first), offset(group.map_first), offset(group.map_end),
                          offset(group.end)});
    });
    return bounds;
}

}  // namespace

cratewise_collection* make_collection(const char* data, std::size_t length,
                                      const cratewise_options& options) {
    LineTableMemory memory = allocate_line_table(data, length, options.scan_path);
    if (!memory.table) throw NoMemory(memory.bytes_asked);
    LineEntry* table = memory.table.get();
    const TableAnalysis analysis =
        analyse_table(table, memory.capacity, data, length, options.scan_path);
    // A failed header search ends the call unless the options accept puzzles without a header;
    // then the failure is only recorded in the collection.
    if (analysis.header_search_failed && !options.keep_puzzles_without_header) {
        throw NoMemory(analysis.header_search_bytes);
    }
    // This has to come before puzzle_bounds, which reads its groups from the same table.
    if (analysis.puzzles == 1) attach_single_puzzle(table, analysis.count);

    static std::atomic<std::uint64_t> made{0};
    auto collection = std::make_unique<cratewise_collection>();
    // The atomic increment gives each collection its own number even when threads make them at
    // once. The first gets 1, so the default 0 is never handed out.
    collection->serial = ++made;
    collection->data = data;
    collection->length = length;
    collection->splits = analysis.puzzles >= 2;
    collection->header_end = analysis.header_length;
    collection->header_search_failed = analysis.header_search_failed;
    collection->titles_touch_maps = analysis.titles_touch_maps;
    collection->variant = options.variant;
    collection->variant_chosen = options.variant_chosen;
    collection->scan_path = options.scan_path;
    collection->puzzles =
        puzzle_bounds(table, analysis.count, static_cast<std::uint64_t>(analysis.puzzles));
    // The empty range 0, 0 tells collection_format that there is no map. With two or more puzzles
    // the format keeps its default, TEXT, and the text is not read again.
    if (collection->puzzles.empty()) {
        collection->format = collection_format(data, length, 0, 0);
    } else if (collection->puzzles.size() == 1) {
        const PuzzleBounds& only = collection->puzzles.front();
        collection->format = collection_format(data, length, only.map_begin, only.map_end);
    }
    // Until here the unique_ptr frees the collection if a step throws; from here the caller owns
    // it.
    return collection.release();
}

}  // namespace cratewise
