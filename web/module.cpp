// SPDX-License-Identifier: MIT
// The page's WebAssembly module is the library's C interface and nothing
// more: its link exports cratewise_find_puzzles, cratewise_free_layout,
// cratewise_puzzle_file_name and cratewise_version, with malloc and free for
// the buffers the page hands over. The page's worker reads the layout
// records from the module's memory at these offsets.
#include <cstddef>

#include "cratewise/cratewise.h"

static_assert(sizeof(size_t) == 4 && sizeof(void*) == 4, "the worker reads wasm32 records");
static_assert(offsetof(cratewise_layout, splits) == 0);
static_assert(offsetof(cratewise_layout, header) == 4);
static_assert(offsetof(cratewise_layout, puzzle_count) == 12);
static_assert(offsetof(cratewise_layout, puzzles) == 16);
static_assert(offsetof(cratewise_layout, titles_touch_maps) == 20);
static_assert(sizeof(cratewise_layout) == 24);
static_assert(sizeof(cratewise_puzzle) == 32);
static_assert(offsetof(cratewise_puzzle, whole) == 0);
static_assert(offsetof(cratewise_puzzle, map) == 16);
