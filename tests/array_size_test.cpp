// SPDX-License-Identifier: MIT
// Buffer sizes at the limits of size_t: a product that does not fit must be
// refused, never wrapped, and must still name the size it stands for.
#include "array_size.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace cratewise {
namespace {

TEST(ArrayBytes, RefusesWhatSizeTCannotHold) {
    constexpr std::uint64_t kMax64 = 0xFFFF'FFFF'FFFF'FFFFull;
    struct Case {
        std::uint64_t items;
        std::size_t item_size;
        std::uint64_t bytes;  // the exact product, or the largest value past 64 bits
        bool fits_32;         // in a 32-bit size_t
        bool fits_64;         // in a 64-bit one
    };
    const std::vector<Case> cases = {
        {0, 16, 0, true, true},
        {1, 16, 16, true, true},
        {0x0FFF'FFFF, 16, 0xFFFF'FFF0, true, true},
        // A table of 2^28 lines and its sentinel: 4 GiB and 16 bytes, which a
        // 32-bit multiplication would wrap to 16.
        {0x1000'0001, 16, 0x1'0000'0010ull, false, true},
        {0xFFFF'FFFF, 1, 0xFFFF'FFFF, true, true},
        {0x1'0000'0000ull, 1, 0x1'0000'0000ull, false, true},
        {0x0FFF'FFFF'FFFF'FFFFull, 16, 0xFFFF'FFFF'FFFF'FFF0ull, false, true},
        {0x1000'0000'0000'0000ull, 16, kMax64, false, false},
        {kMax64, 8, kMax64, false, false},
        {kMax64, 1, kMax64, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.items << " x " << c.item_size);
        std::uint64_t bytes = 12345;
        const bool fits = array_bytes(c.items, c.item_size, bytes);
        EXPECT_EQ(bytes, c.bytes);
        EXPECT_EQ(fits, sizeof(std::size_t) == 4 ? c.fits_32 : c.fits_64);
    }
}

}  // namespace
}  // namespace cratewise
