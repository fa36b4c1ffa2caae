// SPDX-License-Identifier: MIT
// Sets that write each title directly above its map with no blank line
// between puzzles, beside sets that write notes directly below their maps:
// which puzzle every line goes to, which lines form the header, and the flag
// that says which rule the set followed, through the C++ and the C calls,
// with every kind of line end. The expected lines are written out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cratewise/collection.h"
#include "cratewise/cratewise.h"

namespace cratewise {
namespace {

struct TitlesCase {
    const char* name;
    std::vector<const char*> lines;
    // The puzzle of each line after the split: 0 for the header's lines and
    // for lines that belong to no puzzle.
    std::vector<int> puzzles;
    std::size_t header_lines;
    bool titles_touch_maps;
};

void PrintTo(const TitlesCase& c, std::ostream* os) { *os << c.name; }

const TitlesCase kCases[] = {
    {"HeaderThenNumberedTitles",
     {"TITLE|Anomaly|AUTHOR|A. Writer|", ";1", "#####", "#@$.#", "#####", ";2", "####", "#@*#",
      "####", ";3", "###", "#+#", "###"},
     {0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3},
     1,
     true},
    {"LevelTitlesWithoutHeader",
     {";LEVEL 1", "#####", "#@$.#", ";LEVEL 2", "####", "#@*#", ";LEVEL 3", "###", "#+#", ""},
     {1, 1, 1, 2, 2, 2, 3, 3, 3, 0},
     0,
     true},
    {"TitleRunsOfSeveralLines",
     {";1", "Author: A", "#####", "#@$.#", ";2", "Author: B", "Comment: two lines", "####",
      "#@*#"},
     {1, 1, 1, 1, 2, 2, 2, 2, 2},
     0,
     true},
    {"SemicolonLineBetweenPuzzles",
     {";1", "#####", "#@$.#", ";", ";2", "####", "#@*#", ";"},
     {1, 1, 1, 0, 2, 2, 2, 0},
     0,
     true},
    {"TwoPuzzles", {";1", "#@$.#", ";2", "#@*#"}, {1, 1, 2, 2}, 0, true},
    {"TwoPuzzlesAndAHeaderLine",
     {"My set", ";1", "#@$.#", ";2", "#@*#", ""},
     {0, 1, 1, 2, 2, 0},
     1,
     true},
    // Blank-separated otherwise: the one run that touches two maps is the
    // lower one's title, as in every other puzzle of the set.
    {"OneSandwichedRunInABlankSeparatedSet",
     {"Title 1", "#@$.#", "", "Title 2", "#@*#", "Title 3", "#+$#", "", "Title 4", "#.@#", ""},
     {1, 1, 0, 2, 2, 3, 3, 0, 4, 4, 0},
     0,
     true},
    // Text one blank line away from a map is left to the six passes.
    {"TextOneBlankAwayKeepsItsPuzzle",
     {";1", "#@$.#", "", "note", "", "#@*#", ""},
     {1, 1, 0, 2, 2, 2, 0},
     0,
     true},
    // The first map has no text directly above it: notes touch the next map
    // and stay with the puzzle above.
    {"NotesTouchingTheNextMap",
     {"Set", "", "#@$.#", "note 1", "#@*#", "note 2", "", "#+$#"},
     {0, 0, 1, 1, 2, 2, 0, 3},
     2,
     false},
    // The last map has text directly below it: the lines between two maps
    // are notes of the upper puzzle, and the first title, which the others
    // lack, becomes the header.
    {"NotesBelowTheLastMap",
     {"; 1", "#@$.#", "; 2", "#@*#", "Solution: lurd"},
     {0, 1, 1, 2, 2},
     1,
     false},
    {"BlankLineAboveTheFirstMap",
     {"Set", "", "#@$.#", "Title 2", "#@*#"},
     {0, 0, 1, 1, 2},
     2,
     false},
};

const char* const kLineEnds[] = {"\n", "\r\n", "\r"};

class TitlesTouchingMaps
    : public ::testing::TestWithParam<std::tuple<TitlesCase, const char*>> {};

TEST_P(TitlesTouchingMaps, GroupsEveryLineAndSaysWhichRule) {
    const auto& [c, line_end] = GetParam();
    ASSERT_EQ(c.lines.size(), c.puzzles.size());
    std::string text;
    std::vector<std::size_t> starts;
    for (const char* line : c.lines) {
        starts.push_back(text.size());
        text += line;
        text += line_end;
    }
    starts.push_back(text.size());
    int puzzles = 0;
    for (int p : c.puzzles) puzzles = std::max(puzzles, p);
    // Every file: the header, then the lines marked with the puzzle's number.
    const std::string header = text.substr(0, starts[c.header_lines]);
    std::vector<std::string> expected(static_cast<std::size_t>(puzzles));
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
        if (c.puzzles[i] != 0) {
            expected[c.puzzles[i] - 1] += text.substr(starts[i], starts[i + 1] - starts[i]);
        }
    }

    const Collection set(text);
    ASSERT_EQ(set.size(), expected.size());
    EXPECT_TRUE(set.splits());
    EXPECT_EQ(set.titles_touch_maps(), c.titles_touch_maps);
    EXPECT_EQ(text.substr(0, set.header().end), header);
    for (std::size_t k = 0; k < expected.size(); ++k) {
        const ByteRange whole = set[k].whole();
        EXPECT_EQ(text.substr(whole.begin, whole.size()), expected[k]) << "puzzle " << k + 1;
    }
    EXPECT_EQ(cratewise_collection_titles_touch_maps(set.get()), c.titles_touch_maps ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Sets, TitlesTouchingMaps,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::ValuesIn(kLineEnds)),
                         [](const auto& info) {
                             const char* end = std::get<1>(info.param);
                             return std::string(std::get<0>(info.param).name) +
                                    (end[0] == '\n' ? "_LF" : end[1] ? "_CRLF" : "_CR");
                         });

// One map is no set: nothing is grouped, and no rule is said to apply.
TEST(TitlesTouchingMaps, OneMapFollowsNoRule) {
    const std::string text = ";1\n#@$.#\n";
    const Collection set(text);
    EXPECT_FALSE(set.splits());
    EXPECT_FALSE(set.titles_touch_maps());
}

}  // namespace
}  // namespace cratewise
