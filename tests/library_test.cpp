// SPDX-License-Identifier: MIT
// The public calls, C++ and C, as a program that loads collections uses them.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "cratewise/collection.h"
#include "cratewise/cratewise.h"

namespace cratewise {
namespace {

std::string_view bytes(std::string_view text, const ByteRange& range) {
    return text.substr(range.begin, range.size());
}

// A puzzle's parts as text: above the map, the map, below it.
struct Parts {
    std::string above, map, below;
    bool operator==(const Parts&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Parts& p) {
    return os << "{" << testing::PrintToString(p.above) << ", " << testing::PrintToString(p.map)
              << ", " << testing::PrintToString(p.below) << "}";
}

struct LayoutCase {
    const char* name;
    std::string text;
    bool splits;
    std::string header;
    std::vector<Parts> puzzles;
};

TEST(FindPuzzles, HeaderAndThePartsOfEachPuzzle) {
    const std::vector<LayoutCase> cases = {
        {"header, titles and notes",
         "Set\n\nL1\n#@$.#\nnote\n\n\nL2\n#.$@#\n",
         true,
         "Set\n\n",
         {{"L1\n", "#@$.#\n", "note\n"}, {"L2\n", "#.$@#\n", ""}}},
        {"title one blank line above, CR LF",
         "My set\r\n\r\n\r\n; 1\r\n\r\n####\r\n#@.#\r\n####\r\nAuthor: A\r\n\r\n; 2\r\n#.@#\r\n",
         true,
         "My set\r\n\r\n\r\n",
         {{"; 1\r\n\r\n", "####\r\n#@.#\r\n####\r\n", "Author: A\r\n"},
          {"; 2\r\n", "#.@#\r\n", ""}}},
        {"header taken from the first puzzle",
         "Classic\nLevel 1\n#@$.#\n\nLevel 2\n#.$@#\n\nLevel 3\n#*@.#",
         true,
         "Classic\n",
         {{"Level 1\n", "#@$.#\n", ""}, {"Level 2\n", "#.$@#\n", ""}, {"Level 3\n", "#*@.#", ""}}},
        {"single puzzle: its map alone",
         "Title\n\n#@#\n#.#\nnote\n",
         false,
         "",
         {{"", "#@#\n#.#\n", ""}}},
        {"no map", "only\ntext\n", false, "", {}},
        {"empty", "", false, "", {}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CollectionLayout layout = find_puzzles(c.text.data(), c.text.size());
        EXPECT_EQ(layout.splits, c.splits);
        EXPECT_EQ(layout.header.begin, 0u);
        EXPECT_EQ(bytes(c.text, layout.header), c.header);
        std::vector<Parts> puzzles;
        for (const PuzzleLayout& p : layout.puzzles) {
            puzzles.push_back({std::string(bytes(c.text, p.above_map)),
                               std::string(bytes(c.text, p.map)),
                               std::string(bytes(c.text, p.below_map))});
            EXPECT_EQ(p.whole.begin, p.above_map.begin);
            EXPECT_EQ(p.whole.end, p.below_map.end);
        }
        EXPECT_EQ(puzzles, c.puzzles);
    }
}

using Ranges = std::vector<std::pair<std::size_t, std::size_t>>;

Ranges c_ranges(const cratewise_layout& layout) {
    Ranges ranges = {{layout.header.begin, layout.header.end}};
    for (std::size_t k = 0; k < layout.puzzle_count; ++k) {
        const cratewise_puzzle& p = layout.puzzles[k];
        for (const cratewise_range& r : {p.whole, p.above_map, p.map, p.below_map}) {
            ranges.emplace_back(r.begin, r.end);
        }
    }
    return ranges;
}

Ranges cpp_ranges(const CollectionLayout& layout) {
    Ranges ranges = {{layout.header.begin, layout.header.end}};
    for (const PuzzleLayout& p : layout.puzzles) {
        for (const ByteRange& r : {p.whole, p.above_map, p.map, p.below_map}) {
            ranges.emplace_back(r.begin, r.end);
        }
    }
    return ranges;
}

TEST(CInterface, GivesWhatTheCppCallGives) {
    for (const std::string text : {"Set\n\nL1\n#@$.#\nnote\n\nL2\n#.$@#\n", "#@#\n", "x\n", ""}) {
        SCOPED_TRACE(text);
        cratewise_layout layout;
        ASSERT_EQ(cratewise_find_puzzles(text.data(), text.size(), &layout), CRATEWISE_OK);
        const CollectionLayout expected = find_puzzles(text.data(), text.size());
        EXPECT_EQ(layout.splits, expected.splits ? 1 : 0);
        EXPECT_EQ(layout.puzzle_count, expected.puzzles.size());
        EXPECT_EQ(layout.puzzles == nullptr, expected.puzzles.empty());
        EXPECT_EQ(c_ranges(layout), cpp_ranges(expected));
        cratewise_free_layout(&layout);
        EXPECT_EQ(layout.puzzles, nullptr);
        EXPECT_EQ(layout.puzzle_count, 0u);
        cratewise_free_layout(&layout);  // twice is harmless
    }
}

TEST(CInterface, RefusesMissingArguments) {
    cratewise_layout layout;
    EXPECT_EQ(cratewise_find_puzzles(nullptr, 3, &layout), CRATEWISE_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(layout.puzzles, nullptr);
    EXPECT_EQ(cratewise_find_puzzles("#\n", 2, nullptr), CRATEWISE_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(cratewise_find_puzzles(nullptr, 0, &layout), CRATEWISE_OK);
    EXPECT_EQ(layout.puzzle_count, 0u);
    cratewise_free_layout(nullptr);
}

// Programs may compare or log these, so each text is fixed for good.
TEST(CInterface, NamesEveryStatus) {
    const std::vector<std::pair<int, std::string>> texts = {
        {CRATEWISE_OK, "no error"},
        {CRATEWISE_ERROR_NO_MEMORY, "out of memory"},
        {CRATEWISE_ERROR_INVALID_ARGUMENT, "invalid argument"},
        {CRATEWISE_ERROR_BUFFER_TOO_SMALL, "buffer too small"},
        {CRATEWISE_HEADER_SEARCH_FAILED, "header search ran out of memory"},
        {-1, "unknown error"},
        {5, "unknown error"},
        {1 << 30, "unknown error"},
    };
    for (const auto& [status, text] : texts) {
        ASSERT_NE(cratewise_error_message(status), nullptr) << status;
        EXPECT_EQ(cratewise_error_message(status), text) << status;
    }
}

// Calls on different layouts over one text, all at once, give what one call
// alone gives.
TEST(CInterface, CallsOnDifferentLayoutsRunAtTheSameTime) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    GTEST_SKIP() << "this WebAssembly build has no threads";
#endif
    std::string text = "Set\n\n";
    for (int k = 0; k < 2000; ++k) text += "; " + std::to_string(k) + "\n#@$.#\n#.$@#\nnote\n\n";
    cratewise_layout alone;
    ASSERT_EQ(cratewise_find_puzzles(text.data(), text.size(), &alone), CRATEWISE_OK);
    ASSERT_EQ(alone.puzzle_count, 2000u);
    const Ranges expected = c_ranges(alone);
    cratewise_free_layout(&alone);

    constexpr int kThreads = 8;
    std::vector<Ranges> found(kThreads);
    std::vector<int> status(kThreads, -1);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 100; ++round) {
                cratewise_layout layout;
                status[t] = cratewise_find_puzzles(text.data(), text.size(), &layout);
                found[t] = c_ranges(layout);
                cratewise_free_layout(&layout);
                if (status[t] != CRATEWISE_OK || found[t] != expected) return;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(status[t], CRATEWISE_OK) << t;
        EXPECT_TRUE(found[t] == expected) << t;
    }
}

// The build hands this test the project's version as three numbers of its
// own, apart from the generated header.
TEST(Version, MacrosAndCallsAreTheProjectVersion) {
    const std::string project = std::to_string(CRATEWISE_TEST_PROJECT_MAJOR) + "." +
                                std::to_string(CRATEWISE_TEST_PROJECT_MINOR) + "." +
                                std::to_string(CRATEWISE_TEST_PROJECT_PATCH);
    EXPECT_EQ(CRATEWISE_VERSION_STRING, project);
    EXPECT_EQ(version(), project);
    EXPECT_EQ(cratewise_version(), project);
    EXPECT_EQ(CRATEWISE_VERSION_MAJOR, CRATEWISE_TEST_PROJECT_MAJOR);
    EXPECT_EQ(CRATEWISE_VERSION_MINOR, CRATEWISE_TEST_PROJECT_MINOR);
    EXPECT_EQ(CRATEWISE_VERSION_PATCH, CRATEWISE_TEST_PROJECT_PATCH);
    const long number = CRATEWISE_TEST_PROJECT_MAJOR * 10000L +
                        CRATEWISE_TEST_PROJECT_MINOR * 100L + CRATEWISE_TEST_PROJECT_PATCH;
    EXPECT_EQ(CRATEWISE_VERSION_NUMBER, number);
    EXPECT_EQ(static_cast<long>(cratewise_version_number()), number);
}

}  // namespace
}  // namespace cratewise
