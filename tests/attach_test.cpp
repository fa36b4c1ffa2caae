// SPDX-License-Identifier: MIT
#include "attach.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "testing/models/reference_model.h"
#include "tests/table_builder.h"

namespace cratewise {
namespace {

using testing::build_table;
using testing::lf_lines;
using testing::line_count;
using testing::puzzles_of;

// A three-puzzle set with the puzzle of every line after numbering and after
// each of the six passes: the documented result of the pass order.
struct DemoRow {
    const char* text;
    bool blank;
    bool map_chars;
    PuzzleNumber after[7];  // numbered, then after passes 1 to 6
};

const DemoRow kDemo[] = {
    {"Demo set", false, false, {0, 0, 0, 0, 0, 0, 0}},
    {"", true, true, {0, 0, 0, 0, 0, 0, 0}},
    {"First", false, false, {0, 0, 0, 1, 1, 1, 1}},
    {"", true, true, {0, 1, 1, 1, 1, 1, 1}},
    {"#####", false, true, {1, 1, 1, 1, 1, 1, 1}},
    {"#@$.#", false, true, {1, 1, 1, 1, 1, 1, 1}},
    {"#####", false, true, {1, 1, 1, 1, 1, 1, 1}},
    {"Author: A", false, false, {0, 0, 1, 1, 1, 1, 1}},
    {"", true, true, {0, 0, 0, 0, 1, 1, 1}},
    {"extra note", false, false, {0, 0, 0, 0, 1, 1, 1}},
    {"", true, true, {0, 0, 0, 0, 1, 1, 0}},
    {";", true, false, {0, 0, 0, 0, 1, 1, 0}},
    {"Second", false, false, {0, 0, 0, 2, 2, 2, 2}},
    {"####", false, true, {2, 2, 2, 2, 2, 2, 2}},
    {"#@*#", false, true, {2, 2, 2, 2, 2, 2, 2}},
    {"####", false, true, {2, 2, 2, 2, 2, 2, 2}},
    {"Title: T2", false, false, {0, 0, 2, 2, 2, 2, 2}},
    {"", true, true, {0, 3, 3, 3, 3, 0, 0}},
    {"####", false, true, {3, 3, 3, 3, 3, 3, 3}},
    {"#+$#", false, true, {3, 3, 3, 3, 3, 3, 3}},
    {"####", false, true, {3, 3, 3, 3, 3, 3, 3}},
    {"", true, true, {0, 0, 0, 0, 3, 3, 0}},
};

std::vector<PuzzleNumber> demo_column(int stage) {
    std::vector<PuzzleNumber> column;
    for (const DemoRow& row : kDemo) column.push_back(row.after[stage]);
    return column;
}

std::string demo_text() {
    std::string text;
    for (const DemoRow& row : kDemo) text += std::string(row.text) + "\n";
    return text;
}

// The line table classifies and numbers the demo set as documented.
TEST(AttachPasses, DemoSetIsNumberedAsDocumented) {
    const auto table = build_table(demo_text());
    const std::size_t count = line_count(table);
    ASSERT_EQ(count, std::size(kDemo));
    for (std::size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(kDemo[i].text);
        EXPECT_EQ(table[i].is_blank, kDemo[i].blank);
        EXPECT_EQ(table[i].is_map_chars, kDemo[i].map_chars);
    }
    EXPECT_EQ(puzzles_of(table), demo_column(0));
}

// What each pass does, shown on the model's passes: the documented column
// after each of the six, run in their order from the numbered one. The
// demo's titles do not touch its maps, so the six run alone.
TEST(AttachPasses, DemoSetAfterEveryPass) {
    const std::vector<reference::Line> lines = reference::cut_lines(demo_text());
    ASSERT_EQ(lines.size(), std::size(kDemo));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(kDemo[i].text);
        EXPECT_EQ(lines[i].blank, kDemo[i].blank);
        EXPECT_EQ(lines[i].map_chars, kDemo[i].map_chars);
    }
    EXPECT_FALSE(reference::titles_touch_maps(lines));
    const std::vector<PuzzleNumber> numbered = demo_column(0);
    reference::pass::Puzzles puzzles(numbered.begin(), numbered.end());
    for (int pass = 1; pass <= 6; ++pass) {
        SCOPED_TRACE(::testing::Message() << "after pass " << pass);
        reference::pass::kSix[pass - 1](lines, puzzles);
        EXPECT_EQ(std::vector<PuzzleNumber>(puzzles.begin(), puzzles.end()), demo_column(pass));
    }
}

// attach_lines must run the six passes in their one order: any other order
// gives another column for the demo set.
TEST(AttachPasses, AttachLinesRunsThemInOrder) {
    auto table = build_table(demo_text());
    attach_lines(table.data(), line_count(table));
    EXPECT_EQ(puzzles_of(table), demo_column(6));
}

// attach_lines runs the passes tile by tile, each backward pass stopping
// where what it hands on is known. Against the model, with tiles as small as
// one entry and runs of blank lines, of text and of maps longer than a
// tile, so that every pass has to wait for tiles further on.
TEST(AttachPasses, TilesGiveTheResultOfWholeWalks) {
    const std::vector<std::string> kinds = {"", "#@$#", "text", ";", " ", "; note", "#"};
    std::mt19937_64 random(19);
    for (int round = 0; round < 400; ++round) {
        std::vector<std::string> lines;
        const std::size_t runs = 1 + random() % 12;
        for (std::size_t r = 0; r < runs; ++r) {
            const std::string& kind = kinds[random() % kinds.size()];
            const std::size_t length = random() % 4 == 0 ? 1 + random() % 40 : 1 + random() % 3;
            lines.insert(lines.end(), length, kind);
        }
        const std::string text = lf_lines(lines);
        const auto numbered = build_table(text);
        const std::size_t count = line_count(numbered);
        const reference::Model model = reference::analyse(text);
        std::vector<long long> expected(count);
        for (std::size_t i = 0; i < count; ++i) expected[i] = numbered[i].puzzle;
        std::vector<long long> one_by_one = expected;
        const bool titles = reference::attach(model.lines, expected);
        // The passes one at a time, as DemoSetAfterEveryPass shows them, are
        // the model's.
        ASSERT_EQ(reference::pass::all(model.lines, one_by_one), titles);
        ASSERT_EQ(one_by_one, expected) << "text: " << ::testing::PrintToString(text);
        for (const std::size_t tile : {std::size_t{1}, std::size_t{2}, std::size_t{3},
                                       std::size_t{5}, std::size_t{16}, kAttachTile}) {
            auto table = numbered;
            attach_lines(table.data(), count, tile);
            const std::vector<PuzzleNumber> puzzles = puzzles_of(table);
            ASSERT_EQ(std::vector<long long>(puzzles.begin(), puzzles.end()), expected)
                << "tile " << tile << ", text: " << ::testing::PrintToString(text);
        }
    }
}

struct AttachCase {
    const char* name;
    std::vector<const char*> lines;
    std::vector<PuzzleNumber> puzzles;  // after all six passes
};

void PrintTo(const AttachCase& c, std::ostream* os) { *os << c.name; }

class Attach : public ::testing::TestWithParam<AttachCase> {};

TEST_P(Attach, GivesEachLineItsPuzzle) {
    const AttachCase& c = GetParam();
    const std::string text = lf_lines(c.lines);
    auto table = build_table(text);
    attach_lines(table.data(), line_count(table));
    EXPECT_EQ(puzzles_of(table), c.puzzles);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, Attach,
    ::testing::Values(
        AttachCase{"TitleDirectlyAboveAndOneBlankAbove",
                   {"Title 1", "#@#", "", "Title 2", "", "#.#"},
                   {1, 1, 0, 2, 2, 2}},
        AttachCase{"TitleTwoBlanksAboveFallsToPuzzleAbove",
                   {"#@#", "", "Title 2", "", "", "#.#"},
                   {1, 1, 1, 0, 0, 2}},
        AttachCase{"TitleTwoBlanksAboveFirstMapStaysOutside",
                   {"Title 1", "", "", "#@#", "", "#.#"},
                   {0, 0, 0, 1, 0, 2}},
        AttachCase{"TextBetweenMapsWithoutBlanksGoesUp", {"#@#", "between", "#.#"}, {1, 1, 2}},
        AttachCase{"SecondNotesBlockStaysWhenNextTitleIsOnItsMap",
                   {"#@#", "note", "", "more notes", "", "Title 2", "#.#"},
                   {1, 1, 1, 1, 0, 2, 2}},
        AttachCase{"SecondNotesBlockDirectlyAboveNextMapBecomesItsTitle",
                   {"#@#", "note", "", "more notes", "#.#"},
                   {1, 1, 0, 2, 2}},
        AttachCase{"SecondNotesBlockOneBlankAboveNextMapBecomesItsTitle",
                   {"#@#", "note", "", "more notes", "", "#.#"},
                   {1, 1, 0, 2, 2, 2}},
        AttachCase{"SemicolonLinesBetweenPuzzlesAreTrimmed",
                   {"#@#", ";", ";", "; Title 2", "#.#", ";"},
                   {1, 0, 0, 2, 2, 0}},
        AttachCase{"BlankLinesAfterLastPuzzleBelongToNone",
                   {"#@#", "", "#.#", "note", "", " ", ""},
                   {1, 0, 2, 2, 0, 0, 0}},
        AttachCase{"ParagraphsBeforeFirstGroupStayUnassigned",
                   {"Set", "", "by someone", "", "", "about", "", "", "#@#", "", "#.#"},
                   {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace cratewise
