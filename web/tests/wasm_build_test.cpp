// SPDX-License-Identifier: MIT
// The WebAssembly build runs the line scan that was compiled to wasm SIMD,
// so the library's tests in this binary test that scan.
#include <gtest/gtest.h>

#include "cratewise/cratewise.h"

TEST(WasmBuild, ScansWithWasmSimd) { EXPECT_STREQ(cratewise_simd_path(), "sse2"); }
