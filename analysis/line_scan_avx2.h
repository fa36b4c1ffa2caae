// SPDX-License-Identifier: MIT
// The line scan built for processors with AVX2 (line_table_avx2.cpp). Where
// the compiler cannot build it, avx2_available() is false and the other
// calls are never made.
#pragma once

#include <cstddef>

#include "block_masks.h"
#include "line_table.h"

namespace cratewise {

// True when this build has the AVX2 path and the processor can run it.
bool avx2_available();

std::size_t count_lines_avx2(const char* data, std::size_t length);
void classify_lines_avx2(LineEntry* table, std::size_t count, const char* data, std::size_t length);
ClassifiedLines classify_and_number_lines_avx2(LineEntry* table, std::size_t capacity,
                                               const char* data, std::size_t length);
// The masks of the 64 bytes at p, for the tests that hold them against the
// other paths.
BlockMasks block_masks_of_avx2(const unsigned char* p);

}  // namespace cratewise
