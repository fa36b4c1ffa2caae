// SPDX-License-Identifier: MIT
#include "line_table.h"

#include "line_scan.h"
#include "line_scan_avx2.h"

namespace cratewise {

// The widest path the processor running this has.
std::size_t count_lines(const char* data, std::size_t length) {
    if (avx2_available()) return count_lines_avx2(data, length);
    return count_lines_here(data, length);
}

void classify_lines(LineEntry* table, std::size_t count, const char* data, std::size_t length) {
    if (avx2_available()) return classify_lines_avx2(table, count, data, length);
    classify_lines_here<false>(table, table + count, data, length);
}

ClassifiedLines classify_and_number_lines(LineEntry* table, std::size_t capacity,
                                          const char* data, std::size_t length) {
    if (avx2_available()) return classify_and_number_lines_avx2(table, capacity, data, length);
    return classify_lines_here<true>(table, table + capacity, data, length);
}

PuzzleNumber number_puzzles(LineEntry* table, std::size_t count) {
    PuzzleNumber n = 0;
    bool in_block = false;
    for (LineEntry* line = table; line != table + count; ++line) {
        if (is_map_line(*line)) {
            n += !in_block;  // the first map line of a run opens a puzzle
            in_block = true;
            line->puzzle = n;
        } else {
            in_block = false;
            line->puzzle = 0;
        }
    }
    return n;
}

}  // namespace cratewise
