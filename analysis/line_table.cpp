// SPDX-License-Identifier: MIT
#include "line_table.h"

#include "scan_paths.h"

namespace cratewise {

// Each call goes to the path its caller named.
std::size_t count_lines(const char* data, std::size_t length, ScanPath path) {
    // The path is not checked here, so a caller that names one itself must first know from
    // scan_path_available that the processor can run it.
    switch (path) {
        case ScanPath::avx2:
            return avx2::count_lines(data, length);
        case ScanPath::sse2:
            return sse2::count_lines(data, length);
        case ScanPath::scalar:
            break;
    }
    return scalar::count_lines(data, length);
}

// Writes at most count entries and stops once they are full. Each entry is stored whole, with
// puzzle 0, so number_puzzles has to run afterwards.
void classify_lines(LineEntry* table, std::size_t count, const char* data, std::size_t length,
                    ScanPath path) {
    switch (path) {
        case ScanPath::avx2:
            return avx2::classify_lines(table, count, data, length);
        case ScanPath::sse2:
            return sse2::classify_lines(table, count, data, length);
        case ScanPath::scalar:
            break;
    }
    scalar::classify_lines(table, count, data, length);
}

// The entry at the returned count may hold a leftover map line of the last run, so the sentinel
// goes in after this call.
ClassifiedLines classify_and_number_lines(LineEntry* table, std::size_t capacity, const char* data,
                                          std::size_t length, ScanPath path) {
    switch (path) {
        case ScanPath::avx2:
            return avx2::classify_and_number_lines(table, capacity, data, length);
        case ScanPath::sse2:
            return sse2::classify_and_number_lines(table, capacity, data, length);
        case ScanPath::scalar:
            break;
    }
    return scalar::classify_and_number_lines(table, capacity, data, length);
}

// Reads the flags classify_lines set: map, map, blank, map become 1, 1, 0, 2, and 2 is returned.
PuzzleNumber number_puzzles(LineEntry* table, std::size_t count) {
    PuzzleNumber n = 0;
    bool in_block = false;
    for (LineEntry* line = table; line != table + count; ++line) {
        if (is_map_line(*line)) {
            n += !in_block;  // the first map line of a run opens a puzzle
            in_block = true;
            line->puzzle = n;
        } else {
            // A single line that is no map line ends the run, so the next map line opens a new
            // puzzle.
            in_block = false;
            line->puzzle = 0;
        }
    }
    return n;
}

}  // namespace cratewise
