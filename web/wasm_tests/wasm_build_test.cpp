// SPDX-License-Identifier: MIT
// The WebAssembly build runs the line scan that was compiled to wasm SIMD,
// so the library's tests in this binary test that scan; and its 32-bit sizes
// never wrap.
#include <gtest/gtest.h>

#include <string>

#include "cratewise/cratewise.h"

TEST(WasmBuild, ScansWithWasmSimd) {
    EXPECT_STREQ(cratewise_scan_path_name(CRATEWISE_SCAN_BEST), "sse2");
}

// 2^28 lines need a line table of 4 GiB and more, which does not fit in
// wasm32's size_t: the size must be found too large, not wrap to a small
// allocation that the scan then runs past.
TEST(WasmBuild, ALineTablePastFourGiBIsOutOfMemory) {
    const std::string text(std::size_t{1} << 28, '\n');
    cratewise_collection* set = nullptr;
    std::uint64_t requested = 0;
    EXPECT_EQ(cratewise_collection_new(text.data(), text.size(), nullptr, &set, &requested),
              CRATEWISE_ERROR_NO_MEMORY);
    EXPECT_EQ(set, nullptr);
    EXPECT_GT(requested, std::uint64_t{1} << 32);
}
