// SPDX-License-Identifier: MIT
// The analysis against the reference model over many generated collections:
// every line's start, flags and puzzle, the header and the public layout must
// agree. One generator, driven by a table of set shapes.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/analysis_invariants.h"
#include "tests/set_generator.h"

namespace cratewise {
namespace {

// How often the sets give what the key lines' rules must get right.
struct KeyShapes {
    int blocks = 0;           // a Comment block over more than one line
    int solutions = 0;        // a Solution that goes on below its line
    int title_lines = 0;      // a title from a line above the map, not a key
    int title_keys = 0;       // a title from a Title: line
    void count(std::string_view text) {
        const Collection set(text);
        for (std::size_t k = 0; k < set.size(); ++k) {
            const Puzzle p = set[k];
            for (const KeyLine& line : p.keys()) {
                const bool lines = text.substr(line.value.begin, line.value.size())
                                       .find_first_of("\r\n") != std::string_view::npos;
                blocks += lines && line.key == CRATEWISE_KEY_COMMENT;
                solutions += lines && line.key == CRATEWISE_KEY_SOLUTION;
            }
            const bool keyed = p.find_key(CRATEWISE_KEY_TITLE).has_value();
            title_keys += keyed;
            title_lines += !keyed && p.title().has_value();
        }
    }
};

// How often the sets give what the walk and the variants must get right.
struct GridShapes {
    int closed = 0;  // a player whose walk stays inside
    int open = 0;
    int hexoban = 0, trioban = 0;
    void count(std::string_view text) {
        const Collection set(text);
        for (std::size_t k = 0; k < set.size(); ++k) {
            const Puzzle p = set[k];
            const std::uint32_t problems = p.problems();
            if (!(problems & CRATEWISE_PROBLEM_NO_PLAYER)) {
                (problems & CRATEWISE_PROBLEM_OPEN ? open : closed) += 1;
            }
            hexoban += p.variant() == CRATEWISE_VARIANT_HEXOBAN;
            trioban += p.variant() == CRATEWISE_VARIANT_TRIOBAN;
        }
    }
};

class Differential : public ::testing::TestWithParam<SetShape> {};

// Under the sanitizers each round costs some thirty times as much; a quarter
// of the rounds still reaches every shape the counts below ask for, and the
// plain build runs them all.
#ifdef CRATEWISE_SANITIZED
constexpr int kRoundsDivisor = 4;
#else
constexpr int kRoundsDivisor = 1;
#endif

TEST_P(Differential, AnalysisAgreesWithTheReferenceModel) {
    const SetShape& shape = GetParam();
    Random random(20261222 + shape.rounds + shape.max_maps);
    const int rounds = shape.rounds / kRoundsDivisor;
    int split = 0, with_header = 0, titles_touch = 0;
    KeyShapes keys;
    GridShapes grids;
    for (int round = 0; round < rounds; ++round) {
        const std::string text = generate(shape, random);
        TableAnalysis analysis;
        ASSERT_EQ(testing::check_analysis(text, &analysis), "")
            << "round " << round << ", text: " << ::testing::PrintToString(text);
        split += analysis.puzzles >= 2;
        with_header += analysis.header_length > 0;
        titles_touch += analysis.titles_touch_maps;
        keys.count(text);
        grids.count(text);
    }
    // The generator must reach the shapes that matter, or the test proves little.
    EXPECT_GT(split, rounds / 2);
    EXPECT_GT(with_header, rounds / 10);
    EXPECT_GT(titles_touch, shape.titles_touch ? rounds / 2 : 0);
    EXPECT_LT(titles_touch, shape.titles_touch ? rounds : rounds / 2);
    EXPECT_GT(keys.blocks, rounds / 50);
    EXPECT_GT(keys.solutions, rounds / 50);
    EXPECT_GT(keys.title_lines, rounds / 10);
    EXPECT_GT(keys.title_keys, rounds / 10);
    EXPECT_GT(grids.closed, rounds / 10);
    EXPECT_GT(grids.open, rounds / 10);
    EXPECT_GT(grids.hexoban, rounds / 50);
    EXPECT_GT(grids.trioban, rounds / 50);
}

INSTANTIATE_TEST_SUITE_P(Shapes, Differential, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

// The model itself, on the worked example of the grouping rules: a model
// that is wrong in the same way as the analysis would prove nothing.
TEST(ReferenceModel, GroupsTheDemoSet) {
    const std::string text =
        "Demo set\n\nFirst\n\n#####\n#@$.#\n#####\nAuthor: A\n\nextra note\n\n;\nSecond\n"
        "####\n#@*#\n####\nTitle: T2\n\n####\n#+$#\n####\n\n";
    const reference::Model model = reference::analyse(text);
    EXPECT_EQ(model.puzzle, (std::vector<long long>{0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0,
                                                    0, 2, 2, 2, 2, 2, 0, 3, 3, 3, 0}));
    EXPECT_EQ(model.header_length, 10u);
    const std::string classic =
        "Classic set\nLevel 1\n#####\n#@$.#\n#####\n\nLevel 2\n####\n#@*#\n####\n\nLevel 3\n####\n";
    EXPECT_EQ(reference::analyse(classic).header_length, 12u);
}

}  // namespace
}  // namespace cratewise
