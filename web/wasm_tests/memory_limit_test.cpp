// SPDX-License-Identifier: MIT
// The library in WebAssembly when the module's memory runs out for real: a
// module limited to 64 MiB is given collections whose tables do not fit.
// Every call must either give the right collection or CRATEWISE_ERROR_NO_MEMORY,
// never abort the module, and the module must keep working afterwards.
#include <gtest/gtest.h>

#include <string>

#include "cratewise/cratewise.h"

namespace {

std::string repeated(const std::string& piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

void expect_small_set_still_splits() {
    const std::string text = "Set\n\nL1\n#@$.#\n\nL2\n#.$@#\n";
    cratewise_collection* set = nullptr;
    ASSERT_EQ(cratewise_collection_new(text.data(), text.size(), nullptr, &set, nullptr),
              CRATEWISE_OK);
    EXPECT_EQ(cratewise_puzzle_count(set), 2u);
    EXPECT_EQ(cratewise_collection_header_end(set), 5u);
    cratewise_collection_free(set);
}

TEST(MemoryLimit, TablesPastTheLimitAreReportedAndTheModuleGoesOn) {
    int failures = 0;
    int successes = 0;
    // One map line and one blank line every three bytes: the line table and
    // the puzzles grow with the text. The steps are
    // small so that different allocations are the first to fail.
    for (std::size_t puzzles = 200'000; puzzles <= 2'000'000; puzzles += 100'000) {
        SCOPED_TRACE(puzzles);
        const std::string text = repeated("#\n\n", puzzles);
        cratewise_collection* set = nullptr;
        const cratewise_status status =
            cratewise_collection_new(text.data(), text.size(), nullptr, &set, nullptr);
        if (status == CRATEWISE_OK) {
            ++successes;
            EXPECT_EQ(cratewise_puzzle_count(set), puzzles);
            EXPECT_EQ(cratewise_puzzle_begin(set, puzzles - 1, CRATEWISE_PART_MAP),
                      text.size() - 3);
        } else {
            ++failures;
            EXPECT_EQ(status, CRATEWISE_ERROR_NO_MEMORY);
            EXPECT_EQ(set, nullptr);
        }
        cratewise_collection_free(set);
        expect_small_set_still_splits();
    }
    EXPECT_GT(successes, 0);
    EXPECT_GT(failures, 0) << "the limit was never reached";
}

TEST(MemoryLimit, ATextThatFillsTheMemoryIsReported) {
    // 8 MiB of line ends: a line table of 128 MiB.
    const std::string text(8u << 20, '\n');
    cratewise_collection* set = nullptr;
    EXPECT_EQ(cratewise_collection_new(text.data(), text.size(), nullptr, &set, nullptr),
              CRATEWISE_ERROR_NO_MEMORY);
    expect_small_set_still_splits();
}

}  // namespace
