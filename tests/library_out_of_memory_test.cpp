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

// A collection made with the defaults, or its status and requested size.
cratewise_status make(const std::string& text, const cratewise_options* options,
                      cratewise_collection** made, std::uint64_t* requested = nullptr) {
    return cratewise_collection_new(text.data(), text.size(), options, made, requested);
}

TEST(OutOfMemory, HeaderSearchFailureReachesTheCaller) {
    ASSERT_EQ(cratewise::Collection(kSet).header().end, 8u);
    testing::internal::CaptureStdout();
    fail_next_array = true;
    EXPECT_THROW(cratewise::Collection{kSet}, std::bad_alloc);
    EXPECT_FALSE(fail_next_array) << "the header search allocated nothing";

    fail_next_array = true;
    cratewise_collection* made = reinterpret_cast<cratewise_collection*>(&made);
    EXPECT_EQ(make(kSet, nullptr, &made), CRATEWISE_ERROR_NO_MEMORY);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// The tool's way: the puzzles without the header, and the size that failed.
TEST(OutOfMemory, HeaderSearchFailureCanKeepThePuzzles) {
    const std::size_t counts_bytes = 3 * sizeof(std::size_t);  // one count per puzzle
    fail_next_array = true;
    try {
        cratewise::Collection{kSet};
        ADD_FAILURE() << "no exception";
    } catch (const cratewise::OutOfMemory& failure) {
        EXPECT_EQ(failure.requested_bytes(), counts_bytes);
    }

    fail_next_array = true;
    cratewise::Options options;
    options.keep_puzzles_without_header(true);
    const cratewise::Collection set(kSet, &options);
    EXPECT_TRUE(set.header_search_failed());
    EXPECT_TRUE(set.header().empty());
    ASSERT_EQ(set.size(), 3u);
    EXPECT_EQ(set[0].whole().begin, 0u);  // the set's name stays in puzzle 1

    // Without the failure the same options give the header, and say nothing failed.
    const cratewise::Collection whole(kSet, &options);
    EXPECT_FALSE(whole.header_search_failed());
    EXPECT_EQ(whole.header().end, 8u);

    fail_next_array = true;
    cratewise_collection* made = nullptr;
    std::uint64_t requested = 0;
    EXPECT_EQ(make(kSet, nullptr, &made, &requested), CRATEWISE_ERROR_NO_MEMORY);
    EXPECT_EQ(requested, counts_bytes);
}

// Line offsets have 48 bits, so a longer text is refused as memory that
// cannot be had, with the size of its table, before any byte of it is read:
// a buffer of one byte stands for it here.
TEST(OutOfMemory, TextTooLongForTheTableIsRefusedUnread) {
    if (sizeof(std::size_t) < 8) GTEST_SKIP() << "no such length fits a size_t here";
    const char byte = '#';
    const auto length = static_cast<std::size_t>(std::uint64_t{1} << 48);
    try {
        cratewise::Collection(&byte, length);
        ADD_FAILURE() << "a text of 2^48 bytes was analysed";
    } catch (const cratewise::OutOfMemory& e) {
        // The whole table: a whole number of bytes an entry, for each byte
        // and the end entry.
        EXPECT_EQ(e.requested_bytes() % (std::uint64_t{length} + 1), 0u);
        EXPECT_GE(e.requested_bytes() / (std::uint64_t{length} + 1), 8u);
    }
}

// Up to the largest length there is, the size that could not be had is
// named, never wrapped to 0 by counting the end entry.
TEST(OutOfMemory, LongestLengthsNameTheSizeTheyAskedFor) {
    if (sizeof(std::size_t) < 8) GTEST_SKIP() << "such lengths would be read here";
    const char byte = '#';
    for (const std::size_t length : {SIZE_MAX, SIZE_MAX - 1, SIZE_MAX / 2}) {
        SCOPED_TRACE(length);
        try {
            cratewise::Collection(&byte, length);
            ADD_FAILURE() << "the text was analysed";
        } catch (const cratewise::OutOfMemory& e) {
            EXPECT_GE(e.requested_bytes(), std::uint64_t{length});
        }
        cratewise_collection* made = nullptr;
        std::uint64_t asked = 0;
        EXPECT_EQ(cratewise_collection_new(&byte, length, nullptr, &made, &asked),
                  CRATEWISE_ERROR_NO_MEMORY);
        EXPECT_GE(asked, std::uint64_t{length});
        EXPECT_EQ(made, nullptr);
    }
}

}  // namespace
