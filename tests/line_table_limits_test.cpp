// SPDX-License-Identifier: MIT
// The limits the line table states, each tested at the limit: an entry's
// offset has 48 bits and holds kLongestText, the last offset of the longest
// text a table has room for, and a longer text is refused before any of it
// is read.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "line_table.h"
#include "table_analysis.h"

namespace cratewise {
namespace {

TEST(LineTableLimits, TheLongestTextIsTwoToTheFortyEightLessOne) {
    EXPECT_EQ(kLongestText, std::uint64_t{0xFFFF'FFFF'FFFF});
}

// Not constant, so that the compiler sees no constant narrowed into the
// bit-field: the values are stored as a text's offsets are.
std::uint64_t offset_of(std::uint64_t offset) {
    volatile std::uint64_t held = offset;
    return held;
}

TEST(LineTableLimits, AnEntryHoldsTheLongestOffsetExactly) {
    LineEntry entry;
    entry.start = offset_of(kLongestText);
    EXPECT_EQ(std::uint64_t{entry.start}, kLongestText);
    // The flags beside the offset stay as they were.
    EXPECT_FALSE(entry.is_blank);
    EXPECT_FALSE(entry.is_map_chars);
    EXPECT_EQ(entry.puzzle, 0);
    entry.is_blank = true;
    entry.is_map_chars = true;
    entry.start = offset_of(0);
    EXPECT_TRUE(entry.is_blank);
    EXPECT_TRUE(entry.is_map_chars);
    EXPECT_EQ(std::uint64_t{entry.start}, 0u);
}

// The offset has 48 bits, no more: one past the longest wraps to 0, and
// every bit set is the longest.
TEST(LineTableLimits, TheOffsetHasFortyEightBits) {
    LineEntry entry;
    entry.start = offset_of(kLongestText + 1);
    EXPECT_EQ(std::uint64_t{entry.start}, 0u);
    entry.start = offset_of(~std::uint64_t{0});
    EXPECT_EQ(std::uint64_t{entry.start}, kLongestText);
}

// A text one byte longer than the longest is refused as a table that cannot
// be had, without a byte of it read: the text here is a null pointer, which
// any read would fault on. The size it names is that of an entry for every
// byte and the sentinel.
TEST(LineTableLimits, OneBytePastTheLongestIsRefusedUnread) {
    if constexpr (sizeof(std::size_t) < sizeof(std::uint64_t)) {
        GTEST_SKIP() << "a length past kLongestText does not fit in this size_t";
    } else {
        const auto length = static_cast<std::size_t>(kLongestText + 1);
        const LineTableMemory memory = allocate_line_table(nullptr, length);
        EXPECT_EQ(memory.table, nullptr);
        EXPECT_EQ(memory.capacity, 0u);
        EXPECT_EQ(memory.bytes_asked, (kLongestText + 2) * sizeof(LineEntry));
    }
}

TEST(LineTableLimits, TheLengthCheckRefusesOnePastTheLongestAlone) {
    EXPECT_TRUE(fits_line_table(0));
    EXPECT_TRUE(fits_line_table(kLongestText));
    EXPECT_FALSE(fits_line_table(kLongestText + 1));
    EXPECT_FALSE(fits_line_table(~std::uint64_t{0}));
}

}  // namespace
}  // namespace cratewise
