// SPDX-License-Identifier: MIT
// The facts of one map, from its rows: worked out when asked for, as most
// programs ask for a few maps at a time.
#pragma once

#include <cstddef>

namespace cratewise {

struct MapFacts {
    std::size_t width = 0;    // the longest row, in bytes
    std::size_t height = 0;   // rows
    std::size_t boxes = 0;    // "$" and "*"
    std::size_t goals = 0;    // ".", "*" and "+"
    std::size_t players = 0;  // "@" and "+"
    // A tile in every other column: no row holds two non-space bytes side
    // by side, and the map is at least three bytes wide.
    bool hexoban = false;
};

// The map rows in [begin, end) of the text, whole lines.
MapFacts map_facts(const char* data, std::size_t length, std::size_t begin, std::size_t end);

}  // namespace cratewise
