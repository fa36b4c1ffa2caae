// SPDX-License-Identifier: MIT
// The WebAssembly build runs the line scan that was compiled to wasm SIMD,
// so the library's tests in this binary test that scan; and its 32-bit sizes
// never wrap.
#include <gtest/gtest.h>

#include <string>

#include "cratewise/cratewise.h"

TEST(WasmBuild, ScansWithWasmSimd) { EXPECT_STREQ(cratewise_simd_path(), "sse2"); }

// 2^28 lines need a line table of 4 GiB and more, which does not fit in
// wasm32's size_t: the size must be found too large, not wrap to a small
// allocation that the scan then runs past.
TEST(WasmBuild, ALineTablePastFourGiBIsOutOfMemory) {
    const std::string text(std::size_t{1} << 28, '\n');
    cratewise_layout layout;
    EXPECT_EQ(cratewise_find_puzzles(text.data(), text.size(), &layout), CRATEWISE_ERROR_NO_MEMORY);
    EXPECT_EQ(layout.puzzles, nullptr);
}
