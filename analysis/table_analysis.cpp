// SPDX-License-Identifier: MIT
#include "table_analysis.h"

#include "array_size.h"
#include "attach.h"
#include "header.h"
#include "memory.h"

namespace cratewise {

namespace {

// Room for capacity entries and the sentinel; false, with bytes_asked set,
// when it cannot be had.
bool allocate_entries(LineTableMemory& memory, std::size_t capacity) {
    std::uint64_t bytes = 0;
    if (array_bytes(std::uint64_t{capacity} + 1, sizeof(LineEntry), bytes)) {
        memory.table.reset(static_cast<LineEntry*>(std::malloc(static_cast<std::size_t>(bytes))));
    }
    if (!memory.table) {
        memory.bytes_asked = bytes;
        return false;
    }
    memory.capacity = capacity;
    platform::ask_for_huge_pages(memory.table.get(), static_cast<std::size_t>(bytes));
    return true;
}

}  // namespace

LineTableMemory allocate_line_table(const char* data, std::size_t length, ScanPath path) {
    LineTableMemory memory;
    // Offsets in the table have 48 bits. A longer text's table, of 4 PiB or
    // more, is beyond every system's memory in any case.
    // The entries asked for are one a byte and the sentinel; a length of
    // 2^64 - 1 has no such count in 64 bits, and its size is named as the
    // largest there is rather than wrapped to 0.
    if (!fits_line_table(length)) {
        std::uint64_t entries = 0;
        if (__builtin_add_overflow(std::uint64_t{length}, 1, &entries)) entries = UINT64_MAX;
        array_bytes(entries, sizeof(LineEntry), memory.bytes_asked);
        return memory;
    }
    // Every line holds at least one byte: its end, or the last line's text,
    // so the text's length bounds the table and spares counting the lines.
    // A table with an entry for every byte, most of it never written, costs
    // only the pages written where the system's untouched pages are free.
    if (platform::untouched_pages_are_free() && allocate_entries(memory, length)) return memory;
    allocate_entries(memory, count_lines(data, length, path));
    return memory;
}

TableAnalysis analyse_table(LineEntry* table, std::size_t capacity, const char* data,
                            std::size_t length, ScanPath path) {
    TableAnalysis result;
    const ClassifiedLines lines = classify_and_number_lines(table, capacity, data, length, path);
    result.count = lines.count;
    result.puzzles = lines.puzzles;
    const std::size_t count = lines.count;
    table[count].start = length;
    table[count].is_blank = false;
    table[count].is_map_chars = false;
    table[count].puzzle = 0;
    if (result.puzzles < 2) return result;
    result.titles_touch_maps = attach_lines(table, count);
    result.header_search_failed = !find_header(result.header_length, result.puzzles, table, count,
                                               &result.header_search_bytes);
    return result;
}

void attach_single_puzzle(LineEntry* table, std::size_t count) { attach_lines(table, count); }

}  // namespace cratewise
