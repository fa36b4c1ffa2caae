// SPDX-License-Identifier: MIT
// The library under an allocation failure: the failure reaches the caller,
// and nothing is printed. A binary of its own, as it replaces the array
// allocation functions for the whole program.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include "cratewise/collection.h"
#include "cratewise/cratewise.h"

namespace {

bool fail_next_array = false;

void* allocate_array(std::size_t size) {
    if (fail_next_array) {
        fail_next_array = false;
        return nullptr;
    }
    return std::malloc(size ? size : 1);
}

}  // namespace

void* operator new[](std::size_t size) {
    if (void* p = allocate_array(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate_array(size);
}
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

// The first puzzle starts on line 0, so the header search needs its arrays.
const std::string kSet = "Classic\nLevel 1\n#@$.#\n\nLevel 2\n#.$@#\n\nLevel 3\n#*@.#\n";

TEST(OutOfMemory, HeaderSearchFailureReachesTheCaller) {
    ASSERT_EQ(cratewise::find_puzzles(kSet.data(), kSet.size()).header.size(), 8u);
    testing::internal::CaptureStdout();
    fail_next_array = true;
    EXPECT_THROW(cratewise::find_puzzles(kSet.data(), kSet.size()), std::bad_alloc);
    EXPECT_FALSE(fail_next_array) << "the header search allocated nothing";

    fail_next_array = true;
    cratewise_layout layout;
    EXPECT_EQ(cratewise_find_puzzles(kSet.data(), kSet.size(), &layout), CRATEWISE_ERROR_NO_MEMORY);
    EXPECT_EQ(layout.puzzle_count, 0u);
    EXPECT_EQ(layout.puzzles, nullptr);
    cratewise_free_layout(&layout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// The tool's way: the puzzles without the header, and the size that failed.
TEST(OutOfMemory, HeaderSearchFailureCanKeepThePuzzles) {
    const std::size_t counts_bytes = 3 * sizeof(std::size_t);  // one count per puzzle
    fail_next_array = true;
    try {
        cratewise::find_puzzles(kSet.data(), kSet.size());
        ADD_FAILURE() << "no exception";
    } catch (const cratewise::OutOfMemory& failure) {
        EXPECT_EQ(failure.requested_bytes(), counts_bytes);
    }

    fail_next_array = true;
    cratewise::FindOptions options;
    options.keep_puzzles_without_header = true;
    const cratewise::CollectionLayout layout =
        cratewise::find_puzzles(kSet.data(), kSet.size(), options);
    EXPECT_TRUE(layout.header_search_failed);
    EXPECT_TRUE(layout.header.empty());
    ASSERT_EQ(layout.puzzles.size(), 3u);
    EXPECT_EQ(layout.puzzles[0].whole.begin, 0u);  // the set's name stays in puzzle 1

    fail_next_array = true;
    cratewise_layout c_layout;
    std::uint64_t requested = 0;
    EXPECT_EQ(
        cratewise_find_puzzles_with(kSet.data(), kSet.size(), CRATEWISE_KEEP_PUZZLES_WITHOUT_HEADER,
                                    &c_layout, &requested),
        CRATEWISE_HEADER_SEARCH_FAILED);
    EXPECT_EQ(c_layout.puzzle_count, 3u);
    EXPECT_EQ(c_layout.header.end, 0u);
    cratewise_free_layout(&c_layout);

    fail_next_array = true;
    EXPECT_EQ(cratewise_find_puzzles_with(kSet.data(), kSet.size(), 0, &c_layout, &requested),
              CRATEWISE_ERROR_NO_MEMORY);
    EXPECT_EQ(requested, counts_bytes);
}

// Line offsets have 48 bits, so a longer text is refused as memory that
// cannot be had, with the size of its table, before any byte of it is read:
// the buffer here holds one byte only.
TEST(OutOfMemory, TextTooLongForTheTableIsRefusedUnread) {
    if (sizeof(std::size_t) < 8) GTEST_SKIP() << "no such length fits a size_t here";
    const char byte = '#';
    const auto length = static_cast<std::size_t>(std::uint64_t{1} << 48);
    try {
        cratewise::find_puzzles(&byte, length);
        ADD_FAILURE() << "a text of 2^48 bytes was analysed";
    } catch (const cratewise::OutOfMemory& e) {
        // The whole table: a whole number of bytes an entry, for each byte
        // and the end entry.
        EXPECT_EQ(e.requested_bytes() % (std::uint64_t{length} + 1), 0u);
        EXPECT_GE(e.requested_bytes() / (std::uint64_t{length} + 1), 8u);
    }
    cratewise_layout layout;
    EXPECT_EQ(cratewise_find_puzzles(&byte, length, &layout), CRATEWISE_ERROR_NO_MEMORY);
    cratewise_free_layout(&layout);
}

// Up to the largest length there is, the size that could not be had is
// named, never wrapped to 0 by counting the end entry.
TEST(OutOfMemory, LongestLengthsNameTheSizeTheyAskedFor) {
    if (sizeof(std::size_t) < 8) GTEST_SKIP() << "such lengths would be read here";
    const char byte = '#';
    for (const std::size_t length : {SIZE_MAX, SIZE_MAX - 1, SIZE_MAX / 2}) {
        SCOPED_TRACE(length);
        try {
            cratewise::find_puzzles(&byte, length);
            ADD_FAILURE() << "the text was analysed";
        } catch (const cratewise::OutOfMemory& e) {
            EXPECT_GE(e.requested_bytes(), std::uint64_t{length});
        }
        cratewise_layout layout;
        std::uint64_t asked = 0;
        EXPECT_EQ(cratewise_find_puzzles_with(&byte, length, 0, &layout, &asked),
                  CRATEWISE_ERROR_NO_MEMORY);
        EXPECT_GE(asked, std::uint64_t{length});
        cratewise_free_layout(&layout);
    }
}

}  // namespace
