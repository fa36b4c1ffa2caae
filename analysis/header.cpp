// SPDX-License-Identifier: MIT
#include "header.h"

#include <memory>
#include <new>

#include "array_size.h"
#include "groups.h"

namespace cratewise {

namespace {

// An array of n counts, or null with its size in `requested_bytes` when it
// does not fit in memory.
std::unique_ptr<std::size_t[]> new_counts(std::uint64_t n, std::uint64_t* requested_bytes) {
    std::uint64_t bytes = 0;
    std::unique_ptr<std::size_t[]> counts;
    if (array_bytes(n, sizeof(std::size_t), bytes)) {
        counts.reset(new (std::nothrow) std::size_t[static_cast<std::size_t>(n)]());
    }
    if (!counts && requested_bytes) *requested_bytes = bytes;
    return counts;
}

}  // namespace

std::size_t pre_map_counts(std::size_t* counts, PuzzleNumber n, const LineEntry* table,
                           std::size_t count) {
    std::size_t largest = 0;
    for_each_group(table, count, [&](const GroupLines& group) {
        if (group.puzzle > n) return;
        const std::size_t pre_map = group.map_first - group.first;
        counts[group.puzzle - 1] = pre_map;
        if (pre_map > largest) largest = pre_map;
    });
    return largest;
}

bool find_header(std::size_t& header_length, PuzzleNumber n, LineEntry* table, std::size_t count,
                 std::uint64_t* requested_bytes) {
    std::size_t first = 0;
    while (first < count && table[first].puzzle == 0) ++first;
    header_length = table[first].start - table[0].start;
    if (header_length != 0 || n < 1) return true;

    // The first group starts on line 0, so the set's own text, if any, was
    // taken into puzzle 1. It shows as lines above puzzle 1's map beyond what
    // every other puzzle has above its own.
    const auto puzzles = static_cast<std::size_t>(n);
    const std::unique_ptr<std::size_t[]> counts = new_counts(puzzles, requested_bytes);
    if (!counts) return false;
    const std::size_t largest = pre_map_counts(counts.get(), n, table, count);
    const std::unique_ptr<std::size_t[]> histogram =
        new_counts(std::uint64_t{largest} + 1, requested_bytes);
    if (!histogram) return false;
    for (std::size_t k = 1; k < puzzles; ++k) ++histogram[counts[k]];

    // The most frequent count among puzzles 2 to n; the smallest wins a tie.
    std::size_t usual = 0;
    for (std::size_t v = 1; v <= largest; ++v) {
        if (histogram[v] > histogram[usual]) usual = v;
    }
    const std::size_t first_count = counts[0];
    if (histogram[usual] != puzzles - 1 || first_count <= usual) return true;

    const std::size_t header_lines = first_count - usual;
    for (std::size_t i = 0; i < header_lines; ++i) table[i].puzzle = 0;
    header_length = table[header_lines].start - table[0].start;
    return true;
}

}  // namespace cratewise
