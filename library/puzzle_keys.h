// SPDX-License-Identifier: MIT
// What a puzzle says of itself in the common text format's key lines
// ("Title: ...", "Author: ...") and the title and author that follow from
// them. Worked out from the text when it is asked for: a split that never
// asks pays nothing, and a collection keeps nothing for it (a thread keeps
// what it has read of the last puzzle it was asked about).
#pragma once

#include <cstddef>

#include "collection_object.h"
#include "cratewise/cratewise.h"

namespace cratewise {

// A key line with the value it gives.
struct FoundKey {
    cratewise_key key;
    std::size_t line;         // where the key line starts
    std::size_t value_begin;  // the value's bytes
    std::size_t value_end;
};

// The canonical spelling of a key; nullptr for a number that is none.
const char* key_name(cratewise_key key);

// The first key line of the puzzle read from the first line that starts at
// or after position, as though its lines began there (see
// cratewise_puzzle_next_key). False when there is none.
bool next_key_line(const cratewise_collection& set, const PuzzleBounds& puzzle,
                   std::size_t position, FoundKey& found);

// The puzzle's first key line of that key.
bool find_key_line(const cratewise_collection& set, const PuzzleBounds& puzzle, cratewise_key key,
                   FoundKey& found);

// The puzzle's title: its first "Title:" value, or else its first line of
// text above the map; false when it has neither.
bool puzzle_title(const cratewise_collection& set, const PuzzleBounds& puzzle, std::size_t& begin,
                  std::size_t& end);

}  // namespace cratewise
