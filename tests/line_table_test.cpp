// SPDX-License-Identifier: MIT
#include "line_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/table_builder.h"

namespace cratewise {
namespace {

using testing::build_table;
using testing::line_count;
using std::string_literals::operator""s;

// How one line of a case is expected to come out: its bytes (terminator
// included) and its two flags.
struct ExpectedLine {
    std::string bytes;
    bool blank;
    bool map_chars;
};

// The lines, joined in order, must give text back exactly, with no byte left out or used twice; an
// empty text has no lines.
struct LineCase {
    const char* name;
    std::string text;
    std::vector<ExpectedLine> lines;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LineCase; without it a case would be printed as raw bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class LineCutting : public ::testing::TestWithParam<LineCase> {};

// Lines are read 64 bytes at a time, so each case is also tried behind a
// text line of every length that moves it across a block boundary.
TEST_P(LineCutting, LinesTileTheTextWithTheirFlags) {
    const LineCase& c = GetParam();
    // The prefix is exactly shift bytes long: none at 0, a bare "\n" at 1, 129 times 'x' and "\n"
    // at 130. Shifts 0 to 127 put the case's first byte at each place in a block twice.
    for (std::size_t shift = 0; shift <= 130; ++shift) {
        SCOPED_TRACE("behind a line of " + std::to_string(shift) + " bytes");
        // The prefix ends in "\n" because a "\r" would pair with the "\n" that opens a case such
        // as SingleLf, and the two lines would become one.
        const std::string prefix = shift == 0 ? "" : std::string(shift - 1, 'x') + "\n";
        const std::string text = prefix + c.text;
        const auto table = build_table(text);
        const std::size_t skip = shift == 0 ? 0 : 1;
        // A wrong count must stop the test here, since the loop below reads one entry past each
        // line and would run off a table that is too short.
        ASSERT_EQ(line_count(table), c.lines.size() + skip);
        // The entry after the last line is a sentinel that starts where the text ends; for Empty
        // at shift 0 that is 0, with no line before it.
        EXPECT_EQ(table.back().start, text.size());
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            SCOPED_TRACE("line " + std::to_string(i));
            const LineEntry& line = table[i + skip];
            // A line ends where the next entry starts, and the last line ends at the sentinel. At
            // shift 3, "a\r\nb" has starts 3, 6 and 7, which gives lengths 3 and 1.
            const std::size_t length = table[i + skip + 1].start - line.start;
            EXPECT_EQ(text.substr(line.start, length), c.lines[i].bytes);
            EXPECT_EQ(line.is_blank, c.lines[i].blank);
            EXPECT_EQ(line.is_map_chars, c.lines[i].map_chars);
        }
    }
}

// Flags: blank, map_chars.
constexpr bool B = true;  // blank
constexpr bool M = true;  // map characters only
// An unset flag in either place. All three are plain bools, so only the position in the braces
// says which flag is meant.
constexpr bool o = false;

// "\r\n" is the one pair that counts as a single terminator. In CrCrLf the first "\r" ends the
// line "#" and the second pairs with the "\n", which leaves an empty line; with no byte to clear
// either flag, that line is both B and M. Text after the last terminator is a line too, but a
// final terminator opens no further one.
INSTANTIATE_TEST_SUITE_P(
    Terminators, LineCutting,
    ::testing::Values(LineCase{"Empty", "", {}},
                      LineCase{"CrLfIsOneTerminator", "a\r\nb", {{"a\r\n", o, o}, {"b", o, o}}},
                      LineCase{"LfCrIsTwo", "a\n\rb", {{"a\n", o, o}, {"\r", B, M}, {"b", o, o}}},
                      LineCase{"LoneCrs", "a\rb\r", {{"a\r", o, o}, {"b\r", o, o}}},
                      LineCase{"SingleLf", "\n", {{"\n", B, M}}},
                      LineCase{"NoTerminatorAtAll", "####", {{"####", o, M}}},
                      LineCase{"NoFinalTerminator", "a\n#", {{"a\n", o, o}, {"#", o, M}}},
                      LineCase{"CrCrLf", "#\r\r\n", {{"#\r", o, M}, {"\r\n", B, M}}}),
    [](const auto& info) { return info.param.name; });

// A byte above the space makes a line visible, except a ';' in column one. The tab is invisible
// yet no map character, so " \t " is blank only and "####\t" is neither. NUL is invisible and a
// map character, so alone it sets both flags and inside a map row it changes nothing. The s suffix
// keeps the NUL, where a plain literal would be cut short.
INSTANTIATE_TEST_SUITE_P(
    Classification, LineCutting,
    ::testing::Values(LineCase{"AllSevenMapChars", "# .$*@+\n", {{"# .$*@+\n", o, M}}},
                      LineCase{"SpacesAndTabsAreBlank", " \t \n", {{" \t \n", B, o}}},
                      LineCase{"SpacesOnlyAreBlankAndMapChars", "   \n", {{"   \n", B, M}}},
                      LineCase{"TrailingTabBreaksMapRow", "####\t\n", {{"####\t\n", o, o}}},
                      LineCase{"SemicolonAloneIsBlank", ";\n", {{";\n", B, o}}},
                      LineCase{
                          "SemicolonThenInvisibleIsBlank", "; \t\x1F\n", {{"; \t\x1F\n", B, o}}},
                      LineCase{"SemicolonComment", "; Level 1\n", {{"; Level 1\n", o, o}}},
                      LineCase{"SemicolonAfterSpace", " ;\n", {{" ;\n", o, o}}},
                      LineCase{"TwoSemicolons", ";;\n", {{";;\n", o, o}}},
                      LineCase{"HighByteInsideMapRow", "#\xE9#\n", {{"#\xE9#\n", o, o}}},
                      LineCase{"DelIsVisible", "\x7F\n", {{"\x7F\n", o, o}}},
                      LineCase{"ControlBytesAreInvisible", "\x01\x1F\n", {{"\x01\x1F\n", B, o}}},
                      LineCase{"NulInsideMapRow", "#\0@#\n"s, {{"#\0@#\n"s, o, M}}},
                      LineCase{"NulAloneIsBlank", "\0\n"s, {{"\0\n"s, B, M}}},
                      LineCase{"AsterisksOnly", "*****\n", {{"*****\n", o, M}}},
                      LineCase{"DollarsOnly", "$$$\n", {{"$$$\n", o, M}}}),
    [](const auto& info) { return info.param.name; });

// Bytes 0x80 to 0xFF are text, whatever they encode: a title written only in
// Cyrillic or Chinese UTF-8, or in a Latin-1 code page, is no blank line,
// in column one and after a ';' alike.
INSTANTIATE_TEST_SUITE_P(
    HighBytes, LineCutting,
    ::testing::Values(
        LineCase{
            "CyrillicOnly", "\xD0\x9F\xD0\xB5\xD1\x80\n", {{"\xD0\x9F\xD0\xB5\xD1\x80\n", o, o}}},
        LineCase{"ChineseOnly",
                 "\xE8\xBF\xB7\xE5\xAE\xAB\r\n",
                 {{"\xE8\xBF\xB7\xE5\xAE\xAB\r\n", o, o}}},
        LineCase{"HighBytesWithSpacesAndTabs", " \t\x80 \xFF\t\n", {{" \t\x80 \xFF\t\n", o, o}}},
        LineCase{"LoneNbsp", "\xC2\xA0\n", {{"\xC2\xA0\n", o, o}}},
        LineCase{"Latin1Only", "\xC9\xE9\xE8\n", {{"\xC9\xE9\xE8\n", o, o}}},
        LineCase{"HighBytesAfterSemicolon", ";\xE8\xBF\xB7\n", {{";\xE8\xBF\xB7\n", o, o}}},
        LineCase{"HighBytesAfterSemicolonAndSpace", "; \xD0\x9B\n", {{"; \xD0\x9B\n", o, o}}},
        LineCase{"NbspAfterSemicolon", ";\xC2\xA0\n", {{";\xC2\xA0\n", o, o}}},
        LineCase{"Latin1AfterSemicolon", "; \xE9t\xE9\n", {{"; \xE9t\xE9\n", o, o}}},
        LineCase{"EveryHighByteAlone",
                 "\x80\n\xBF\n\xFF\n",
                 {{"\x80\n", o, o}, {"\xBF\n", o, o}, {"\xFF\n", o, o}}}),
    [](const auto& info) { return info.param.name; });

// Rows that write floor as "-" or "_" are map rows when they hold a wall; a
// row of dashes or underscores alone is a separator and stays text.
INSTANTIATE_TEST_SUITE_P(
    DashAndUnderscoreFloor, LineCutting,
    ::testing::Values(LineCase{"DashFloorRow", "#-@-$-.#\n", {{"#-@-$-.#\n", o, M}}},
                      LineCase{"UnderscoreFloorRow", "__#__#\n", {{"__#__#\n", o, M}}},
                      LineCase{"MixedFloorRow", "#_- .#\n", {{"#_- .#\n", o, M}}},
                      LineCase{"DashSeparator", "----------\n", {{"----------\n", o, o}}},
                      LineCase{"UnderscoreSeparator", "______\n", {{"______\n", o, o}}},
                      LineCase{"DashesWithBoxButNoWall", "-$-.-\n", {{"-$-.-\n", o, o}}},
                      LineCase{"DashRowWithText", "#--x--#\n", {{"#--x--#\n", o, o}}}),
    [](const auto& info) { return info.param.name; });

// first, then n copies of fill, then last. (Built with append: GCC 12 warns
// wrongly about operator+ on such temporaries.)
std::string long_line(const char* first, char fill, std::size_t n, const char* last) {
    std::string line = first;
    line.append(n, fill);
    line.append(last);
    return line;
}

// These lines run past one block, so what is known of a line must be carried into the next.
// Unshifted, LongRowWithTextAtTheEnd has its 'x' at offset 151 and LongDashRowWithLateWall its '#'
// at 140, both in the third block. CrLfAcrossTheBlock has "\r" at offset 63 and "\n" at 64, which
// must still be one terminator.
INSTANTIATE_TEST_SUITE_P(LongLines, LineCutting,
                         ::testing::Values(LineCase{"LongMapRow",
                                                    long_line("#", ' ', 150, "$.@#\n"),
                                                    {{long_line("#", ' ', 150, "$.@#\n"), o, M}}},
                                           LineCase{"LongRowWithTextAtTheEnd",
                                                    long_line("#", ' ', 150, "x\r\n"),
                                                    {{long_line("#", ' ', 150, "x\r\n"), o, o}}},
                                           LineCase{"LongBlank",
                                                    long_line("", ' ', 200, "\r"),
                                                    {{long_line("", ' ', 200, "\r"), B, M}}},
                                           LineCase{"LongSemicolonBlank",
                                                    long_line(";", '\t', 130, ""),
                                                    {{long_line(";", '\t', 130, ""), B, o}}},
                                           LineCase{"LongDashRowWithLateWall",
                                                    long_line("", '-', 140, "#\n"),
                                                    {{long_line("", '-', 140, "#\n"), o, M}}},
                                           LineCase{"CrLfAcrossTheBlock",
                                                    long_line("", '#', 63, "\r\n#\n"),
                                                    {{long_line("", '#', 63, "\r\n"), o, M},
                                                     {"#\n", o, M}}}),
                         [](const auto& info) { return info.param.name; });

TEST(NumberPuzzles, EachRunOfMapLinesIsOnePuzzle) {
    const auto table = build_table(testing::lf_lines({
        "Title",    // 0
        "####",     // 1
        "#@.#",     // 2
        "####",     // 3: a second block directly below joins the first
        "#$.#",     // 4
        "    ",     // 5: blank, so the next rows are a new puzzle
        "####",     // 6
        "#--#",     // 7
        "",         // 8
        "#-----#",  // 9
    }));
    EXPECT_EQ(testing::puzzles_of(table),
              (std::vector<PuzzleNumber>{0, 1, 1, 1, 1, 0, 2, 2, 0, 3}));
    std::vector<LineEntry> copy = table;
    EXPECT_EQ(number_puzzles(copy.data(), line_count(copy)), 3);
}

// The empty third line is blank and map characters at once, so counting by map_chars alone would
// find one puzzle here.
TEST(NumberPuzzles, TextOnlyHasNone) {
    auto table = build_table("just\nsome\n\ntext\n");
    EXPECT_EQ(number_puzzles(table.data(), line_count(table)), 0);
}

// Runs at both edges: the first has no line before it, and the last has no terminator and no line
// after it, only the sentinel.
TEST(NumberPuzzles, MapOnFirstAndLastLine) {
    auto table = build_table("#@#\ntext\n#.#");
    EXPECT_EQ(number_puzzles(table.data(), line_count(table)), 2);
    EXPECT_EQ(testing::puzzles_of(table), (std::vector<PuzzleNumber>{1, 0, 2}));
}

}  // namespace
}  // namespace cratewise
