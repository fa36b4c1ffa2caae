// SPDX-License-Identifier: MIT
#include "table_analysis.h"

#include "attach.h"
#include "header.h"

namespace cratewise {

TableAnalysis analyse_table(LineEntry* table, std::size_t count, const char* data,
                            std::size_t length) {
    TableAnalysis result;
    result.puzzles = classify_and_number_lines(table, count, data, length);
    table[count].start = length;
    table[count].puzzle = 0;
    if (result.puzzles < 2) return result;
    attach_lines(table, count);
    result.header_search_failed = !find_header(result.header_length, result.puzzles, table, count,
                                               &result.header_search_bytes);
    return result;
}

}  // namespace cratewise
