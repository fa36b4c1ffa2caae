// SPDX-License-Identifier: MIT
// What stands behind the C interface's opaque types: the options a
// collection is made with, and the collection itself, made once and read
// through the accessors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "cratewise/cratewise.h"
#include "scan_path.h"

struct cratewise_options {
    cratewise::ScanPath scan_path = cratewise::best_scan_path();
    bool keep_puzzles_without_header = false;
    // For puzzles whose text does not say; chosen is whether a caller set
    // it, which is then stronger than a map in Hexoban's layout.
    cratewise_variant variant = CRATEWISE_VARIANT_SOKOBAN;
    bool variant_chosen = false;
};

namespace cratewise {

// One puzzle's bytes: [begin, map_begin) above its map, [map_begin, map_end)
// the map rows, [map_end, end) below it.
struct PuzzleBounds {
    std::size_t begin;
    std::size_t map_begin;
    std::size_t map_end;
    std::size_t end;
};

}  // namespace cratewise

struct cratewise_collection {
    // Told apart from every other collection of the run, however its memory
    // is reused, for what a thread keeps of the last puzzle it read.
    std::uint64_t serial = 0;
    const char* data = nullptr;  // the caller's text, which outlives the collection
    std::size_t length = 0;
    bool splits = false;
    std::size_t header_end = 0;
    bool header_search_failed = false;
    bool titles_touch_maps = false;
    // Worked out only for a text that does not split.
    cratewise_format format = CRATEWISE_FORMAT_TEXT;
    // The options' variant, for puzzles whose text does not name one.
    cratewise_variant variant = CRATEWISE_VARIANT_SOKOBAN;
    bool variant_chosen = false;
    // The options' scan path, which the puzzles' maps are read with too.
    cratewise::ScanPath scan_path = cratewise::best_scan_path();
    std::vector<cratewise::PuzzleBounds> puzzles;
};

namespace cratewise {

// Analyses the text into a new collection. Throws OutOfMemory (from
// memory_error.h) when memory runs out; nothing is printed.
cratewise_collection* make_collection(const char* data, std::size_t length,
                                      const cratewise_options& options);

}  // namespace cratewise
