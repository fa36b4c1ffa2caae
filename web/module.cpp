// SPDX-License-Identifier: MIT
// The npm package's WebAssembly module is the library's C interface: its
// link exports the calls the package makes (the collection and its
// accessors, the file names and bytes, the line cutter, the map facts, what
// a puzzle says: its keys, grid, variant, problems and identity), with
// malloc and free for the buffers it hands over. Only numbers and pointers
// cross these calls, so the package reads no record out of the module's
// memory; the numbers of the statuses and parts reach it as named constants
// generated from the header (js/tools/constants.mjs), as is the default
// extension.
#include <cstddef>
#include <cstdint>

#include "cratewise/cratewise.h"

// The package passes sizes and positions as JavaScript numbers and the
// puzzle numbers of a file name as BigInt, which is what wasm32 gives them.
static_assert(sizeof(size_t) == 4 && sizeof(void*) == 4, "the package passes wasm32 sizes");
static_assert(sizeof(uint64_t) == 8, "file name numbers cross as BigInt");
