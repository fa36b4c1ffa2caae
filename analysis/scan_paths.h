// SPDX-License-Identifier: MIT
// The builds of the line scan, one per instruction set, and the choice
// between them. Each build lives in a namespace of its own (scalar, sse2,
// avx2) with the same entry points; the line table's count_lines and
// classify calls go to the one chosen once per run: the one the environment
// variable CRATEWISE_SIMD names, or else the widest the processor has.
#pragma once

#include <cstddef>

#include "block_masks.h"
#include "line_table.h"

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
// AVX2 with BMI1, BMI2 and LZCNT, likewise.
namespace avx2 {
CRATEWISE_SCAN_ENTRY_POINTS
}

#undef CRATEWISE_SCAN_ENTRY_POINTS

enum class ScanPath { scalar, sse2, avx2 };

// What became of the request in CRATEWISE_SIMD.
enum class ScanRequest {
    unset,        // not set, or empty: the best path is used
    honoured,     // the path it names is used
    unknown,      // it names no path: the best one is used
    unavailable,  // the build or the processor lacks the path it names: the best one is used
};

struct ScanChoice {
    ScanPath path;
    ScanRequest request;
};

// "scalar", "sse2" or "avx2".
const char* scan_path_name(ScanPath path);

// True when this build has the path and the processor can run it.
bool scan_path_available(ScanPath path);

// The widest available path.
ScanPath best_scan_path();

// The choice for a value of CRATEWISE_SIMD; null when it is not set.
ScanChoice choose_scan_path(const char* setting);

// The choice for this run: CRATEWISE_SIMD as it was at the first call.
const ScanChoice& scan_choice();

}  // namespace cratewise
