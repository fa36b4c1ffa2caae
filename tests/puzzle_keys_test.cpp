// SPDX-License-Identifier: MIT
// What a puzzle says in its key lines, its title and its author, through
// the C++ and the C calls, on small sets whose every expected line and value
// is written out by hand. The plain model of testing/models/key_model.h is held to
// the same table, so that the differential test and the fuzzer, which
// compare the library with it, compare with something known to be right.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cratewise/collection.h"
#include "cratewise/cratewise.h"
#include "testing/models/key_model.h"

namespace cratewise {
namespace {

const std::string kMap = "#####\n#@$.#\n#####\n";

std::string bytes(std::string_view text, std::size_t begin, std::size_t end) {
    return std::string(text.substr(begin, end - begin));
}

std::optional<std::string> bytes(std::string_view text, const std::optional<ByteRange>& range) {
    if (!range) return std::nullopt;
    return bytes(text, range->begin, range->end);
}

// A key line as the table writes it: the line without its line end, and
// its value.
struct Said {
    cratewise_key key;
    std::string line;
    std::string value;
    bool operator==(const Said&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Said& s) {
    return os << "{" << s.key << ", " << ::testing::PrintToString(s.line) << ", "
              << ::testing::PrintToString(s.value) << "}";
}

struct PuzzleSays {
    std::vector<Said> keys;
    std::optional<std::string> title, author;
};

struct KeyCase {
    const char* name;
    std::string text;
    std::vector<PuzzleSays> puzzles;  // one for each puzzle of the text
};

const std::vector<KeyCase>& key_cases() {
    static const std::vector<KeyCase> cases = {
        {"keys above and below the map",
         "Title: Lost\nAuthor: A. Person\n" + kMap + "Date: 2026-01-02\nDifficulty: hard\n",
         {{{{CRATEWISE_KEY_TITLE, "Title: Lost", "Lost"},
            {CRATEWISE_KEY_AUTHOR, "Author: A. Person", "A. Person"},
            {CRATEWISE_KEY_DATE, "Date: 2026-01-02", "2026-01-02"},
            {CRATEWISE_KEY_DIFFICULTY, "Difficulty: hard", "hard"}},
           "Lost",
           "A. Person"}}},
        {"every key in mixed case, blanks around keys and values",
         "  TITLE:\tT  \nauthor:a\nCOLLECTION: c\nComment: one line\ndate: d\n"
         "Date Created: dc\ndate OF last CHANGE: dl\nDIFFICULTY:x\n\tEmail: e@x\nGame: Sokoban\n"
         "id: 7\nSolution: lurd\n" + kMap,
         {{{{CRATEWISE_KEY_TITLE, "  TITLE:\tT  ", "T"},
            {CRATEWISE_KEY_AUTHOR, "author:a", "a"},
            {CRATEWISE_KEY_COLLECTION, "COLLECTION: c", "c"},
            {CRATEWISE_KEY_COMMENT, "Comment: one line", "one line"},
            {CRATEWISE_KEY_DATE, "date: d", "d"},
            {CRATEWISE_KEY_DATE_CREATED, "Date Created: dc", "dc"},
            {CRATEWISE_KEY_DATE_OF_LAST_CHANGE, "date OF last CHANGE: dl", "dl"},
            {CRATEWISE_KEY_DIFFICULTY, "DIFFICULTY:x", "x"},
            {CRATEWISE_KEY_EMAIL, "\tEmail: e@x", "e@x"},
            {CRATEWISE_KEY_GAME, "Game: Sokoban", "Sokoban"},
            {CRATEWISE_KEY_ID, "id: 7", "7"},
            {CRATEWISE_KEY_SOLUTION, "Solution: lurd", "lurd"}},
           "T",
           "a"}}},
        {"words like keys that are none: the first is the title",
         "Titles: x\nTitle x\n title : x\nTitle\t: x\nSub Title: x\nDate  Created: x\n"
         "Comment-End: x\nAuth\xC3\xB6r: x\n" + kMap + "Authors: y\nE-mail: z\n",
         {{{}, "Titles: x", std::nullopt}}},
        {"empty values, and an empty Title: is the title",
         "Heading\nAuthor:   \n" + kMap + "Title:\nDate:",
         {{{{CRATEWISE_KEY_AUTHOR, "Author:   ", ""},
            {CRATEWISE_KEY_TITLE, "Title:", ""},
            {CRATEWISE_KEY_DATE, "Date:", ""}},
           "",
           ""}}},
        {"a Comment block closed by Comment-End: takes the lines between",
         kMap + "Comment:\nfirst line\n  Title: inside\n\nComment-End:\nTitle: real\n",
         {{{{CRATEWISE_KEY_COMMENT, "Comment:", "first line\n  Title: inside\n"},
            {CRATEWISE_KEY_TITLE, "Title: real", "real"}},
           "real",
           std::nullopt}}},
        {"Comment_End: in any case, CR LF, a title line after the block",
         "Comment: \r\nnote one\r\n  comment_end: done\r\n; My title\r\n"
         "#####\r\n#@$.#\r\n#####\r\n",
         {{{{CRATEWISE_KEY_COMMENT, "Comment: ", "note one"}}, "My title", std::nullopt}}},
        {"an empty block, and the block's lines are no title",
         "COMMENT:\nCOMMENT-END:\nComment:\nnot the title\ncomment-end:\n" + kMap,
         {{{{CRATEWISE_KEY_COMMENT, "COMMENT:", ""},
            {CRATEWISE_KEY_COMMENT, "Comment:", "not the title"}},
           std::nullopt,
           std::nullopt}}},
        {"a block left open above the map ends at the map",
         "Comment:\nA\nTitle: not a key\n" + kMap + "Author: B\n",
         {{{{CRATEWISE_KEY_COMMENT, "Comment:", "A\nTitle: not a key"},
            {CRATEWISE_KEY_AUTHOR, "Author: B", "B"}},
           std::nullopt,
           "B"}}},
        {"a block left open below the map ends with its puzzle",
         "Set\n\n; First\n" + kMap + "Comment:\nnote\nAuthor: not\n\n\n; Second\n" + kMap +
             "Author: Z\n",
         {{{{CRATEWISE_KEY_COMMENT, "Comment:", "note\nAuthor: not"}}, "First", std::nullopt},
          {{{CRATEWISE_KEY_AUTHOR, "Author: Z", "Z"}}, "Second", "Z"}}},
        {"Solution: over several lines of moves",
         kMap + "Solution:\n  lurdLURD  \n(ul)3r[dd]{R}\n12\n\nlr\n",
         {{{{CRATEWISE_KEY_SOLUTION, "Solution:", "lurdLURD  \n(ul)3r[dd]{R}\n12"}},
           std::nullopt,
           std::nullopt}}},
        {"Solution: ends at a line with anything but moves, CR LF",
         "Solution: lu\r\nrd \r\nlurdx\r\nTitle: t\r\n#####\r\n#@$.#\r\n#####\r\n"
         "Solution: u\r\n \t\r\nd\r\n",
         {{{{CRATEWISE_KEY_SOLUTION, "Solution: lu", "lu\r\nrd"},
            {CRATEWISE_KEY_TITLE, "Title: t", "t"},
            {CRATEWISE_KEY_SOLUTION, "Solution: u", "u"}},
           "t",
           std::nullopt}}},
        {"titles after a ';', without the blanks around them",
         "Set\n\n; 12\n" + kMap + "\n;  The one  \n;\n" + kMap + "\n\tPlain title\t \n   \n" +
             kMap + "\nAuthor: A\n \t; \t\n;; double\n" + kMap,
         {{{}, "12", std::nullopt},
          {{}, "The one", std::nullopt},
          {{}, "Plain title", std::nullopt},
          {{{CRATEWISE_KEY_AUTHOR, "Author: A", "A"}}, "; double", "A"}}},
        {"a Title: line below the map wins over the title line above it",
         "Above line\n" + kMap + "Title: below wins\n",
         {{{{CRATEWISE_KEY_TITLE, "Title: below wins", "below wins"}},
           "below wins",
           std::nullopt}}},
        {"lone CR line ends",
         "Title: t\rAuthor: a\r#####\r#@$.#\r#####\rComment:\rx\rComment-End:\r",
         {{{{CRATEWISE_KEY_TITLE, "Title: t", "t"},
            {CRATEWISE_KEY_AUTHOR, "Author: a", "a"},
            {CRATEWISE_KEY_COMMENT, "Comment:", "x"}},
           "t",
           "a"}}},
        {"keys in the set's header belong to no puzzle",
         "Title: The set\nAuthor: Someone\n\n; One\n" + kMap + "\n; Two\n" + kMap,
         {{{}, "One", std::nullopt}, {{}, "Two", std::nullopt}}},
        {"no line above the map and no key", kMap, {{{}, std::nullopt, std::nullopt}}},
    };
    return cases;
}

std::vector<Said> said_by_library(std::string_view text, const Puzzle& p) {
    std::vector<Said> said;
    for (const KeyLine& line : p.keys()) {
        said.push_back({line.key, bytes(text, line.line.begin, line.line.end),
                        bytes(text, line.value.begin, line.value.end)});
    }
    return said;
}

std::vector<reference::PartLine> part_lines(const Puzzle& p, cratewise_part part) {
    std::vector<reference::PartLine> lines;
    for (const ByteRange& line : p.lines(part, true)) lines.push_back({line.begin, line.end});
    return lines;
}

std::optional<std::string> bytes(std::string_view text,
                                 const std::optional<std::pair<std::size_t, std::size_t>>& span) {
    if (!span) return std::nullopt;
    return bytes(text, span->first, span->second);
}

// Each case of the table with its collection, once the collection is seen
// to hold as many puzzles as the case says: the frame the table's tests
// share.
template <class CheckCase>
void for_each_key_case(const CheckCase& check_case) {
    for (const KeyCase& c : key_cases()) {
        SCOPED_TRACE(c.name);
        const Collection set(c.text);
        ASSERT_EQ(set.size(), c.puzzles.size());
        check_case(c, set);
    }
}

// The value of a puzzle's first key line of that key, as the table says it.
std::optional<std::string> first_value(const PuzzleSays& says, int key) {
    std::optional<std::string> first;
    for (const Said& said : says.keys) {
        if (said.key == key && !first) first = said.value;
    }
    return first;
}

TEST(PuzzleKeys, ReadsKeyLinesTitlesAndAuthors) {
    for_each_key_case([](const KeyCase& c, const Collection& set) {
        for (std::size_t k = 0; k < set.size(); ++k) {
            SCOPED_TRACE("puzzle " + std::to_string(k));
            const Puzzle p = set[k];
            const PuzzleSays& expected = c.puzzles[k];
            EXPECT_EQ(said_by_library(c.text, p), expected.keys);
            EXPECT_EQ(bytes(c.text, p.title()), expected.title);
            EXPECT_EQ(bytes(c.text, p.author()), expected.author);
            for (int key = CRATEWISE_KEY_TITLE; key <= CRATEWISE_KEY_SOLUTION; ++key) {
                EXPECT_EQ(bytes(c.text, p.find_key(static_cast<cratewise_key>(key))),
                          first_value(expected, key))
                    << cratewise_key_name(static_cast<cratewise_key>(key));
            }
        }
    });
}

// What a puzzle's lines were found to say is kept between questions, so the
// answers must not hang on the order they are asked in: the table again,
// first each puzzle's keys from the last to the first with the title last,
// then each question put to every puzzle in turn.
TEST(PuzzleKeys, AnswersAlikeInAnyOrderOfQuestions) {
    for_each_key_case([](const KeyCase& c, const Collection& set) {
        for (std::size_t k = 0; k < set.size(); ++k) {
            SCOPED_TRACE("puzzle " + std::to_string(k));
            const Puzzle p = set[k];
            EXPECT_EQ(bytes(c.text, p.author()), c.puzzles[k].author);
            for (int key = CRATEWISE_KEY_SOLUTION; key >= CRATEWISE_KEY_TITLE; --key) {
                EXPECT_EQ(bytes(c.text, p.find_key(static_cast<cratewise_key>(key))),
                          first_value(c.puzzles[k], key))
                    << cratewise_key_name(static_cast<cratewise_key>(key));
            }
            EXPECT_EQ(bytes(c.text, p.title()), c.puzzles[k].title);
        }
        for (int key = CRATEWISE_KEY_SOLUTION; key >= CRATEWISE_KEY_TITLE; --key) {
            for (std::size_t k = 0; k < set.size(); ++k) {
                SCOPED_TRACE("puzzle " + std::to_string(k));
                EXPECT_EQ(bytes(c.text, set[k].title()), c.puzzles[k].title);
                EXPECT_EQ(bytes(c.text, set[k].find_key(static_cast<cratewise_key>(key))),
                          first_value(c.puzzles[k], key))
                    << cratewise_key_name(static_cast<cratewise_key>(key));
            }
        }
    });
}

// Two collections whose puzzles start at the same place, asked in turn:
// neither is given what was read of the other.
TEST(PuzzleKeys, KeepsNothingOfOneCollectionForAnother) {
    const std::string first = "Title: one\nAuthor: A\n" + kMap;
    const std::string second = "Title: two\nAuthor: B\n" + kMap;
    const Collection a(first), b(second);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(bytes(first, a[0].title()), "one");
        EXPECT_EQ(bytes(second, b[0].title()), "two");
        EXPECT_EQ(bytes(first, a[0].author()), "A");
        EXPECT_EQ(bytes(second, b[0].author()), "B");
    }
}

// The model that the differential test and the fuzzer trust, on the same
// table.
TEST(PuzzleKeys, TheModelReadsTheTableAlike) {
    for_each_key_case([](const KeyCase& c, const Collection& set) {
        for (std::size_t k = 0; k < set.size(); ++k) {
            SCOPED_TRACE("puzzle " + std::to_string(k));
            const Puzzle p = set[k];
            const reference::Said said =
                reference::read_puzzle(c.text, part_lines(p, CRATEWISE_PART_ABOVE_MAP),
                                       part_lines(p, CRATEWISE_PART_BELOW_MAP));
            std::vector<Said> keys;
            for (const reference::SaidKey& key : said.keys) {
                const std::size_t body_end = cratewise_line_body_end(set.get(), key.line);
                keys.push_back({static_cast<cratewise_key>(key.key),
                                bytes(c.text, key.line, body_end),
                                bytes(c.text, key.value_begin, key.value_end)});
            }
            EXPECT_EQ(keys, c.puzzles[k].keys);
            EXPECT_EQ(bytes(c.text, said.title), c.puzzles[k].title);
            EXPECT_EQ(bytes(c.text, said.author), c.puzzles[k].author);
        }
    });
}

TEST(PuzzleKeys, NamesEveryKey) {
    const std::vector<std::pair<int, const char*>> names = {
        {CRATEWISE_KEY_TITLE, "Title"},
        {CRATEWISE_KEY_AUTHOR, "Author"},
        {CRATEWISE_KEY_COLLECTION, "Collection"},
        {CRATEWISE_KEY_COMMENT, "Comment"},
        {CRATEWISE_KEY_DATE, "Date"},
        {CRATEWISE_KEY_DATE_CREATED, "Date Created"},
        {CRATEWISE_KEY_DATE_OF_LAST_CHANGE, "Date of Last Change"},
        {CRATEWISE_KEY_DIFFICULTY, "Difficulty"},
        {CRATEWISE_KEY_EMAIL, "Email"},
        {CRATEWISE_KEY_GAME, "Game"},
        {CRATEWISE_KEY_ID, "ID"},
        {CRATEWISE_KEY_SOLUTION, "Solution"},
        {0, nullptr},
        {13, nullptr},
        {-1, nullptr},
    };
    for (const auto& [key, name] : names) {
        const char* said = cratewise_key_name(static_cast<cratewise_key>(key));
        if (!name) {
            EXPECT_EQ(said, nullptr) << key;
        } else {
            ASSERT_NE(said, nullptr) << key;
            EXPECT_STREQ(said, name);
        }
    }
    // Programs keep these numbers, so they never change.
    EXPECT_EQ(CRATEWISE_KEY_TITLE, 1);
    EXPECT_EQ(CRATEWISE_KEY_DATE_OF_LAST_CHANGE, 7);
    EXPECT_EQ(CRATEWISE_KEY_SOLUTION, 12);
}

// Where reading starts: before the puzzle is its begin, inside a line the
// next line, inside a block as though the puzzle's lines began there; and
// each value's end goes on past the lines its key line took.
TEST(PuzzleKeys, NextKeyReadsFromWhereItIsTold) {
    const std::string text = "Set\n\n; 1\n" + kMap + "\n" + "ID: 2\nComment:\nTitle: inner\n" +
                             "Comment-End:\n" + kMap + "Solution: ud\nlr\n";
    const Collection set(text);
    ASSERT_EQ(set.size(), 2u);
    const cratewise_collection* c = set.get();
    const std::size_t id = text.find("ID: 2"), comment = text.find("Comment:"),
                      inner = text.find("Title: inner"), solution = text.find("Solution:");
    struct Step {
        std::size_t position;
        std::size_t line;  // SIZE_MAX for none
        cratewise_key key;
        std::string value;
    };
    const std::vector<Step> steps = {
        {0, id, CRATEWISE_KEY_ID, "2"},
        {id, id, CRATEWISE_KEY_ID, "2"},
        {id + 1, comment, CRATEWISE_KEY_COMMENT, "Title: inner"},
        {inner, inner, CRATEWISE_KEY_TITLE, "inner"},
        {inner + 3, solution, CRATEWISE_KEY_SOLUTION, "ud\nlr"},
        {text.find("lr"), SIZE_MAX, CRATEWISE_KEY_TITLE, ""},
        {text.size(), SIZE_MAX, CRATEWISE_KEY_TITLE, ""},
        {SIZE_MAX, SIZE_MAX, CRATEWISE_KEY_TITLE, ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.position);
        cratewise_key key = CRATEWISE_KEY_TITLE;
        std::size_t begin = 7, end = 7;
        EXPECT_EQ(cratewise_puzzle_next_key(c, 1, step.position, &key, &begin, &end), step.line);
        if (step.line == SIZE_MAX) {
            EXPECT_EQ(begin, 7u);  // left as they were
            EXPECT_EQ(end, 7u);
            continue;
        }
        EXPECT_EQ(key, step.key);
        EXPECT_EQ(bytes(text, begin, end), step.value);
    }
    // Going on from each value's end: the block's inner line does not come.
    std::vector<std::size_t> lines;
    std::size_t end = 0;
    for (std::size_t at = 0;; at = end) {
        const std::size_t line = cratewise_puzzle_next_key(c, 1, at, nullptr, nullptr, &end);
        if (line == SIZE_MAX) break;
        lines.push_back(line);
    }
    EXPECT_EQ(lines, (std::vector<std::size_t>{id, comment, solution}));
    // The first puzzle has none, whatever the position.
    EXPECT_EQ(cratewise_puzzle_next_key(c, 0, 0, nullptr, nullptr, nullptr), SIZE_MAX);
    EXPECT_EQ(cratewise_puzzle_next_key(c, 0, id, nullptr, nullptr, nullptr), SIZE_MAX);
}

// Out of range, no collection, a number that is no key: none, and the
// outputs untouched.
TEST(PuzzleKeys, AnswersNoneOutsideWhatItHolds) {
    const std::string text = "Title: t\nAuthor: a\n" + kMap;
    const Collection set(text);
    const cratewise_collection* c = set.get();
    std::size_t begin = 5, end = 5;
    cratewise_key key = CRATEWISE_KEY_GAME;
    EXPECT_EQ(cratewise_puzzle_next_key(c, 1, 0, &key, &begin, &end), SIZE_MAX);
    EXPECT_EQ(cratewise_puzzle_next_key(nullptr, 0, 0, &key, &begin, &end), SIZE_MAX);
    EXPECT_EQ(cratewise_puzzle_find_key(c, 1, CRATEWISE_KEY_TITLE, &begin, &end), SIZE_MAX);
    EXPECT_EQ(cratewise_puzzle_find_key(nullptr, 0, CRATEWISE_KEY_TITLE, &begin, &end), SIZE_MAX);
    for (const int none : {0, 13, -1}) {
        EXPECT_EQ(cratewise_puzzle_find_key(c, 0, static_cast<cratewise_key>(none), &begin, &end),
                  SIZE_MAX);
    }
    // A flag out of range is -1, which no answer can be.
    EXPECT_EQ(cratewise_puzzle_title(c, 1, &begin, &end), -1);
    EXPECT_EQ(cratewise_puzzle_title(nullptr, 0, &begin, &end), -1);
    EXPECT_EQ(cratewise_puzzle_author(c, 1, &begin, &end), -1);
    EXPECT_EQ(key, CRATEWISE_KEY_GAME);
    EXPECT_EQ(begin, 5u);
    EXPECT_EQ(end, 5u);
    // Every output may be NULL.
    EXPECT_EQ(cratewise_puzzle_next_key(c, 0, 0, nullptr, nullptr, nullptr), 0u);
    EXPECT_EQ(cratewise_puzzle_find_key(c, 0, CRATEWISE_KEY_AUTHOR, nullptr, nullptr), 9u);
    EXPECT_EQ(cratewise_puzzle_title(c, 0, nullptr, nullptr), 1);
    EXPECT_EQ(cratewise_puzzle_author(c, 0, nullptr, &end), 1);
    EXPECT_EQ(end, 18u);
}

// A puzzle of very many key lines, read from each value's end: every line
// comes once. Were each call to read the puzzle from its start again, this
// would not end within the test's time limit.
TEST(PuzzleKeys, ReadsAPuzzleOfManyKeyLinesOnce) {
    constexpr std::size_t kLines = 300000;
    std::string text = kMap;
    for (std::size_t i = 0; i < kLines; ++i) {
        text += i % 2 ? "Title: x\n" : "Comment:\nc\nComment-End:\n";
    }
    const Collection set(text);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].keys().size(), kLines);
    ByteRange title;
    ASSERT_EQ(cratewise_puzzle_title(set.get(), 0, &title.begin, &title.end), 1);
    EXPECT_EQ(title.begin, kMap.size() + 31);
}

}  // namespace
}  // namespace cratewise
