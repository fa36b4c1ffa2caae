// SPDX-License-Identifier: MIT
#include "header.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/table_builder.h"

namespace cratewise {
namespace {

using testing::analyse;
using testing::lf_lines;
using testing::puzzles_of;

// Checks how the lines above the first map are divided between a header for the whole set and the
// first puzzle. The first test takes the steps by hand, number_puzzles, attach_lines,
// pre_map_counts and find_header, in that order over one table whose puzzle numbers they share;
// the later cases send their text through analyse and look at the result. A line's number is its
// puzzle counted from 1, and 0 marks a line of no puzzle: a separating blank line or the header.
TEST(FindHeader, ClassicSetTakesTheFirstPuzzlesExtraLine) {
    const std::string text = lf_lines({
        "Classic set",
        "Level 1",
        "#####",
        "#@$.#",
        "#####",
        "",  //
        "Level 2",
        "####",
        "#@*#",
        "####",
        "",  //
        "Level 3",
        "####",
        "#+$#",
        "####",
    });
    auto table = testing::build_table(text);
    const std::size_t count = testing::line_count(table);
    const PuzzleNumber n = number_puzzles(table.data(), count);
    attach_lines(table.data(), count);
    EXPECT_EQ(puzzles_of(table),
              (std::vector<PuzzleNumber>{1, 1, 1, 1, 1, 0, 2, 2, 2, 2, 0, 3, 3, 3, 3}));

    std::size_t counts[3];
    // Lines above the map: Classic set and Level 1 make 2, the other puzzles have one title each.
    // The array needs one place per puzzle.
    EXPECT_EQ(pre_map_counts(counts, n, table.data(), count), 2u);
    EXPECT_EQ(std::vector<std::size_t>(counts, counts + 3), (std::vector<std::size_t>{2, 1, 1}));

    std::size_t header_length = 0;
    find_header(header_length, n, table.data(), count);
    // The first puzzle has 2 - 1 = 1 line more than the others, so one line becomes header: 11
    // characters and the line feed.
    EXPECT_EQ(header_length, 12u);
    EXPECT_EQ(puzzles_of(table),
              (std::vector<PuzzleNumber>{0, 1, 1, 1, 1, 0, 2, 2, 2, 2, 0, 3, 3, 3, 3}));
}

struct HeaderCase {
    const char* name;
    std::vector<const char*> lines;
    std::string header;                 // the header's bytes
    std::vector<PuzzleNumber> puzzles;  // after the header search
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// bytes.
void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

class Header : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(Header, IsFoundAndLeavesTheFirstPuzzle) {
    const HeaderCase& c = GetParam();
    const std::string text = lf_lines(c.lines);
    const auto result = analyse(text);
    EXPECT_EQ(text.substr(0, result.header_length), c.header);
    EXPECT_EQ(puzzles_of(result.table), c.puzzles);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, Header,
    ::testing::Values(
        HeaderCase{"EverythingBeforeTheFirstGroup",
                   {"My set", "", "by me", "", "", "L1", "#@#", "", "L2", "#.#"},
                   "My set\n\nby me\n\n\n",
                   {0, 0, 0, 0, 0, 1, 1, 0, 2, 2}},
        HeaderCase{"MapOnLineZeroHasNoHeader", {"#@#", "", "L2", "#.#"}, "", {1, 0, 2, 2}},
        HeaderCase{"OtherCountsNotAllTheSame",
                   {"Set", "L1", "#@#", "", "L2", "#.#", "", "L3", "#$#", "", "A", "L4", "#*#"},
                   "",
                   {1, 1, 1, 0, 2, 2, 0, 3, 3, 0, 4, 4, 4}},
        HeaderCase{"FirstCountNotLarger",
                   {"L1", "#@#", "", "A", "L2", "#.#", "", "B", "L3", "#$#"},
                   "",
                   {1, 1, 0, 2, 2, 2, 0, 3, 3, 3}},
        HeaderCase{"ExactlyTwoPuzzlesTakeTheDifference",
                   {"Set", "by me", "L1", "#@#", "", "L2", "#.#"},
                   "Set\nby me\n",
                   {0, 0, 1, 1, 0, 2, 2}},
        HeaderCase{"HeaderEndingAtABlankLineKeepsItInTheGroup",
                   {"Set", "by me", "", "#@#", "", "L2", "#.#", "", "L3", "#$#"},
                   "Set\nby me\n",
                   {0, 0, 1, 1, 0, 2, 2, 0, 3, 3}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace cratewise
