// SPDX-License-Identifier: MIT
// The builds of the line scan, one per instruction set, and the choice
// between them. Each build lives in a namespace of its own (scalar, sse2,
// avx2) with the same entry points; the line table's count_lines and
// classify calls go to the one their caller names, by default the widest
// the processor has.
#pragma once

#include <cstddef>

#include "block_masks.h"
#include "line_table.h"
#include "scan_path.h"

namespace cratewise {

#define CRATEWISE_SCAN_ENTRY_POINTS                                                         \
    std::size_t count_lines(const char* data, std::size_t length);                          \
    void classify_lines(LineEntry* table, std::size_t count, const char* data,              \
                        std::size_t length);                                                \
    ClassifiedLines classify_and_number_lines(LineEntry* table, std::size_t capacity,       \
                                              const char* data, std::size_t length);        \
    /* The masks of the n <= 64 bytes at p, for the tests that hold the builds together. */ \
    BlockMasks block_masks(const unsigned char* p, std::size_t n);

// Plain C++, byte by byte: no SIMD at all.
namespace scalar {
CRATEWISE_SCAN_ENTRY_POINTS
}
// SSE2, the baseline of x86-64; where the compiler has no SSE2, the scalar
// code again, which scan_path_available() keeps unused.
namespace sse2 {
CRATEWISE_SCAN_ENTRY_POINTS
}
// AVX2 with BMI1, BMI2, LZCNT and POPCNT, likewise.
namespace avx2 {
CRATEWISE_SCAN_ENTRY_POINTS
}

#undef CRATEWISE_SCAN_ENTRY_POINTS

// "scalar", "sse2" or "avx2".
const char* scan_path_name(ScanPath path);

// True when this build has the path and the processor can run it: the one
// place that asks the processor.
bool scan_path_available(ScanPath path);


// What a name of a path stands for.
enum class ScanPathLookup {
    found,        // path is the one it names ("" names the best)
    unknown,      // it names none of "scalar", "sse2" and "avx2"
    unavailable,  // this build or the processor lacks the path it names
};
ScanPathLookup scan_path_named(const char* name, ScanPath& path);

}  // namespace cratewise
