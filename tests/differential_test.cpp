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

namespace cratewise {
namespace {

using Random = std::mt19937_64;

std::string repeated(const std::string& piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

const std::vector<std::string> kMapRows = {
    "#####",
    "#@$.#",
    "  #  ",
    "#-@-#",
    "__#__",
    "****",
    "$$",
    "# .$*@+",
    std::string("#\0@#", 4),
    "#" + repeated(" ", 70) + ".$@#",  // across a 64-byte block
    repeated("#", 64),
    repeated("-", 130) + "#",
};
// Whole maps that a walk must find closed, or open only in another
// variant, which rows drawn one at a time seldom make: square, hexagonal
// and triangular, some with "-" for floor.
const std::vector<std::vector<std::string>> kWholeMaps = {
    {"#####", "#@$.#", "#####"},
    {"######", "#+ *#", "#-$.##", "#####"},
    {" # # #", "# @ . #", " # $ #", "  # #"},
    {"  #", "#@$#", "#.#"},
    {"###", "#@#", "# #"},
};
const std::vector<std::string> kTextLines = {
    "Game: Hexoban",
    "game: TRIOBAN",
    "Game:  Sokoban ",
    "Game: Hexoban2",
    "Title",
    "; 12",
    "Author: someone",
    "----------",
    "______",
    "#\t#",
    " ;",
    ";;",
    "#--x--#",
    "\x80\xFF",
    "\x7F",
    "-$-.-",
    "Comment: " + repeated("long ", 30),
    // Key lines, and lines that take others with them or look as though
    // they did.
    "Comment:",
    "\tComment-End:",
    "comment_END: x",
    "Solution: lurd",
    "Solution:",
    "LURD ",
    "(lu)3r [dd]{R}",
    "title:T",
    " Title : t",
    "Date Created: d",
    "Title:",
    "AUTHOR:\tx ",
};
const std::vector<std::string> kMoveLines = {
    "lurd", "  LURD\t", "(lu)3r", "12[dd]{RR}", "udx", "\t",
};
const std::vector<std::string> kBlankLines = {
    "",
    " ",
    "\t",
    ";",
    "; \t\xA0",
    std::string("\0", 1),
    repeated(" ", 100),
    ";" + repeated("\t", 70),
};
const char* const kTerminators[] = {"\n", "\r\n", "\r", "\n\r"};

// Any byte but a line end: every byte value turns up in some line.
std::string random_bytes_line(Random& random) {
    std::string line(random() % 150, '\0');
    for (char& c : line) {
        do c = static_cast<char>(random());
        while (c == '\r' || c == '\n');
    }
    return line;
}

// A map row of random map characters, often crossing a block edge.
std::string random_map_row(Random& random) {
    const char* floor = random() % 4 == 0 ? "#-_$.@" : "# .$*@+";
    std::string row(1 + random() % 140, '#');
    for (char& c : row) c = floor[random() % std::strlen(floor)];
    return row;
}

struct SetShape {
    const char* name;
    int rounds;
    int min_maps, max_maps;  // map paragraphs written
    int max_blank_run;       // blank lines between paragraphs
    bool mix_terminators;    // a different line end now and then
    // Mostly each title directly above its map and no blank line between
    // puzzles, so that most sets take the walk of titles touching their maps.
    bool titles_touch = false;
};

const SetShape kShapes[] = {
    {"TwoPuzzles", 6000, 2, 2, 3, false},
    {"ManyPuzzles", 4000, 3, 40, 3, false},
    {"MixedLineEnds", 4000, 2, 12, 3, true},
    {"LongBlankRuns", 2000, 2, 8, 9, true},
    {"MapsOnly", 2000, 2, 20, 0, true},
    {"TitlesTouchingMaps", 4000, 2, 30, 2, true, true},
};

std::string generate(const SetShape& shape, Random& random) {
    const char* terminator = kTerminators[random() % std::size(kTerminators)];
    std::string text;
    auto add_line = [&](const std::string& line) {
        text += line;
        text += shape.mix_terminators && random() % 8 == 0
                    ? kTerminators[random() % std::size(kTerminators)]
                    : terminator;
    };
    auto add_text_paragraph = [&] {
        for (std::size_t n = random() % 4; n > 0; --n) {
            add_line(random() % 5 == 0 ? random_bytes_line(random)
                                       : kTextLines[random() % kTextLines.size()]);
        }
        // Now and then a solution over lines of moves, which the lines
        // drawn one at a time seldom make.
        if (random() % 6 == 0) {
            add_line(random() % 2 ? "Solution:" : "solution: uu");
            for (std::size_t n = 1 + random() % 3; n > 0; --n) {
                add_line(kMoveLines[random() % kMoveLines.size()]);
            }
        }
    };
    auto add_blanks = [&] {
        for (std::size_t n = random() % (shape.max_blank_run + 1); n > 0; --n) {
            add_line(kBlankLines[random() % kBlankLines.size()]);
        }
    };
    // Now and then, as in a real set, one puzzle of the touching kind breaks
    // its pattern.
    auto now_and_then = [&](std::uint64_t usually, std::uint64_t otherwise) {
        return shape.titles_touch ? random() % 8 == 0 : random() % usually < otherwise;
    };
    if (random() % 2) {  // a set header, or none
        add_text_paragraph();
        if (!shape.titles_touch || random() % 2) add_blanks();
    }
    const int maps =
        shape.min_maps + static_cast<int>(random() % (shape.max_maps - shape.min_maps + 1));
    for (int m = 0; m < maps; ++m) {
        if (shape.titles_touch ? random() % 8 != 0 : random() % 3 != 0) {
            add_text_paragraph();  // a title
            if (shape.titles_touch) add_line(kTextLines[random() % kTextLines.size()]);
        }
        if (now_and_then(3, 1)) add_blanks();
        if (random() % 4 == 0) {
            for (const std::string& row : kWholeMaps[random() % kWholeMaps.size()]) add_line(row);
        } else {
            for (std::size_t rows = 1 + random() % 5; rows > 0; --rows) {
                add_line(random() % 3 == 0 ? random_map_row(random)
                                           : kMapRows[random() % kMapRows.size()]);
            }
        }
        if (now_and_then(2, 1)) add_text_paragraph();  // notes
        if (!shape.titles_touch || m + 1 == maps || random() % 8 == 0) add_blanks();
    }
    if (random() % 4 == 0 && !text.empty()) text.pop_back();  // no final line end (or half a CR LF)
    return text;
}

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

TEST_P(Differential, AnalysisAgreesWithTheReferenceModel) {
    const SetShape& shape = GetParam();
    Random random(20261222 + shape.rounds + shape.max_maps);
    int split = 0, with_header = 0, titles_touch = 0;
    KeyShapes keys;
    GridShapes grids;
    for (int round = 0; round < shape.rounds; ++round) {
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
    EXPECT_GT(split, shape.rounds / 2);
    EXPECT_GT(with_header, shape.rounds / 10);
    EXPECT_GT(titles_touch, shape.titles_touch ? shape.rounds / 2 : 0);
    EXPECT_LT(titles_touch, shape.titles_touch ? shape.rounds : shape.rounds / 2);
    EXPECT_GT(keys.blocks, shape.rounds / 50);
    EXPECT_GT(keys.solutions, shape.rounds / 50);
    EXPECT_GT(keys.title_lines, shape.rounds / 10);
    EXPECT_GT(keys.title_keys, shape.rounds / 10);
    EXPECT_GT(grids.closed, shape.rounds / 10);
    EXPECT_GT(grids.open, shape.rounds / 10);
    EXPECT_GT(grids.hexoban, shape.rounds / 50);
    EXPECT_GT(grids.trioban, shape.rounds / 50);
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
