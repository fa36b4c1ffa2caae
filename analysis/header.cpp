// SPDX-License-Identifier: MIT
#include "header.h"

#include <memory>
#include <new>

namespace cratewise {

std::size_t pre_map_counts(std::size_t* counts, PuzzleNumber n, const LineEntry* table,
                           std::size_t count) {
    std::size_t largest = 0;
    std::size_t p = 0;
    for (PuzzleNumber k = 1; k <= n; ++k) {
        while (p < count && table[p].puzzle == 0) ++p;
        const std::size_t group_start = p;
        while (p < count && table[p].puzzle == k && !is_map_line(table[p])) ++p;
        const std::size_t pre_map = p - group_start;
        counts[k - 1] = pre_map;
        if (pre_map > largest) largest = pre_map;
        while (p < count && table[p].puzzle == k) ++p;
    }
    return largest;
}

bool find_header(std::size_t& header_length, PuzzleNumber n, LineEntry* table, std::size_t count) {
    std::size_t first = 0;
    while (first < count && table[first].puzzle == 0) ++first;
    header_length = table[first].start - table[0].start;
    if (header_length != 0 || n < 1) return true;

    // The first group starts on line 0, so the set's own text, if any, was
    // taken into puzzle 1. It shows as lines above puzzle 1's map beyond what
    // every other puzzle has above its own.
    const auto puzzles = static_cast<std::size_t>(n);
    std::unique_ptr<std::size_t[]> counts(new (std::nothrow) std::size_t[puzzles]);
    if (!counts) return false;
    const std::size_t largest = pre_map_counts(counts.get(), n, table, count);
    std::unique_ptr<std::size_t[]> histogram(new (std::nothrow) std::size_t[largest + 1]());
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
