// SPDX-License-Identifier: MIT
// Random collections of many shapes, for the tests that hold the analysis,
// and what is built on it, to a property over many sets: lines of every
// kind (titles, keys, notes, blank lines of every sort, maps of every
// variant), line ends of every kind and sets with and without a header.
#pragma once

#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace cratewise {

using Random = std::mt19937_64;

inline std::string repeated(const std::string& piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

inline const std::vector<std::string> kMapRows = {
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
inline const std::vector<std::vector<std::string>> kWholeMaps = {
    {"#####", "#@$.#", "#####"},
    {"######", "#+ *#", "#-$.##", "#####"},
    {" # # #", "# @ . #", " # $ #", "  # #"},
    {"  #", "#@$#", "#.#"},
    {"###", "#@#", "# #"},
};
inline const std::vector<std::string> kTextLines = {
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
inline const std::vector<std::string> kMoveLines = {
    "lurd", "  LURD\t", "(lu)3r", "12[dd]{RR}", "udx", "\t",
};
inline const std::vector<std::string> kBlankLines = {
    "",
    " ",
    "\t",
    ";",
    "; \t\xA0",
    std::string("\0", 1),
    repeated(" ", 100),
    ";" + repeated("\t", 70),
};
inline const char* const kTerminators[] = {"\n", "\r\n", "\r", "\n\r"};

// Any byte but a line end: every byte value turns up in some line.
inline std::string random_bytes_line(Random& random) {
    std::string line(random() % 150, '\0');
    for (char& c : line) {
        do c = static_cast<char>(random());
        while (c == '\r' || c == '\n');
    }
    return line;
}

// A map row of random map characters, often crossing a block edge.
inline std::string random_map_row(Random& random) {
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

inline const SetShape kShapes[] = {
    {"TwoPuzzles", 6000, 2, 2, 3, false},
    {"ManyPuzzles", 4000, 3, 40, 3, false},
    {"MixedLineEnds", 4000, 2, 12, 3, true},
    {"LongBlankRuns", 2000, 2, 8, 9, true},
    {"MapsOnly", 2000, 2, 20, 0, true},
    {"TitlesTouchingMaps", 4000, 2, 30, 2, true, true},
};

inline std::string generate(const SetShape& shape, Random& random) {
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

}  // namespace cratewise
