// SPDX-License-Identifier: MIT
// Line numbers of positions, counted on from the last one asked for: LF,
// CR LF (one line end) and a lone CR each end a line, against numbers
// counted by hand.
#include "commands/line_counter.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace cratewise {
namespace {

struct Case {
    const char* name;
    std::string text;
    std::vector<std::size_t> positions;  // asked for in this order
    std::vector<std::size_t> lines;      // the answers
};

TEST(LineCounter, LinesOfPositionsInEachStyleOfLineEnd) {
    // A long run without a line end between two that have some, so that a
    // count many bytes at a time has whole blocks and parts of blocks.
    const std::string wide(100, 'x');
    const std::vector<Case> cases = {
        {"empty", "", {0}, {1}},
        {"no line end", "abc", {0, 3}, {1, 1}},
        {"LF", "a\nb\nc", {0, 1, 2, 3, 4, 5}, {1, 1, 2, 2, 3, 3}},
        {"CR LF counted once, at its LF", "a\r\nb\r\n", {1, 2, 3, 5, 6}, {1, 1, 2, 2, 3}},
        {"lone CR", "a\rb\rc", {1, 2, 4, 5}, {1, 2, 3, 3}},
        {"CR at the end", "a\r", {1, 2}, {1, 2}},
        {"mixed", "a\n\r\r\nb\rc\n", {2, 3, 5, 7, 9}, {2, 3, 4, 5, 6}},
        {"a CR just before the position, its LF after", "ab\r\ncd", {3, 4}, {1, 2}},
        {"long lines",
         wide + "\n" + wide + "\r\n" + wide + "\r" + wide,
         {100, 101, 202, 203, 304, 404},
         {1, 2, 2, 3, 4, 4}},
        {"backwards starts again", "a\nb\nc\nd", {6, 2, 4, 0}, {4, 2, 3, 1}},
        {"past the end is the end", "a\nb", {50}, {2}},
        {"many line ends", std::string(300, '\n'), {0, 1, 64, 299, 300}, {1, 2, 65, 300, 301}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineCounter lines(c.text);
        std::vector<std::size_t> got;
        for (const std::size_t position : c.positions) got.push_back(lines.line_of(position));
        EXPECT_EQ(got, c.lines);
    }
}

}  // namespace
}  // namespace cratewise
