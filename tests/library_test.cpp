// SPDX-License-Identifier: MIT
// The public calls, C++ and C, as a program that loads collections uses
// them. Every expected value is written out by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "cratewise/collection.h"
#include "cratewise/cratewise.h"

namespace cratewise {
namespace {

// Loads small collections held in memory and compares what the C++ classes and the C functions
// report with expected strings and numbers. Parts and lines come back as byte offsets, so the
// helpers here cut the same text at them before comparing. A Collection is made first and hands
// out its puzzles by index, from 0; get() gives the handle through which the C calls ask the same
// collection. C calls that fill a buffer are first asked for the length and then given too little
// room. The threads test boils a collection down to a list of numbers, so that readings can be
// compared.
std::string bytes(std::string_view text, const ByteRange& range) {
    return std::string(text.substr(range.begin, range.size()));
}

std::vector<std::string> texts(std::string_view text, const std::vector<ByteRange>& ranges) {
    std::vector<std::string> result;
    for (const ByteRange& range : ranges) result.push_back(bytes(text, range));
    return result;
}

// A puzzle's parts as text: above the map, the map, below it.
struct Parts {
    std::string above, map, below;
    // Lets whole vectors of puzzles be compared in one check, so a wrong number of puzzles fails
    // too.
    bool operator==(const Parts&) const = default;
};

// Line ends decide many of these cases, and PrintToString writes them as escapes, so a failure
// shows a CR that plain output would hide.
std::ostream& operator<<(std::ostream& os, const Parts& p) {
    return os << "{" << ::testing::PrintToString(p.above) << ", "
              << ::testing::PrintToString(p.map) << ", " << ::testing::PrintToString(p.below)
              << "}";
}

struct SetCase {
    const char* name;
    std::string text;
    bool splits;
    std::string header;
    std::vector<Parts> puzzles;
};

TEST(Collection, HeaderAndThePartsOfEachPuzzle) {
    // A blank line ends the text that belongs to a map, except that one directly above the map is
    // bridged: ; 1 stays with its map in the CR LF case, as Title does in the single puzzle. In
    // the classic set no blank line follows the name, so the 2 lines above the first map are
    // measured against 1 above the others, and the extra one becomes header. With one puzzle there
    // is no header: Set, far above Title, then belongs to no part at all.
    const std::vector<SetCase> cases = {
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
        {"single puzzle: its title and notes too, and no header",
         "Title\n\n#@#\n#.#\nnote\n\n",
         false,
         "",
         {{"Title\n\n", "#@#\n#.#\n", "note\n"}}},
        {"single puzzle far below its set's name",
         "Set\n\n\nTitle\n#@#\n",
         false,
         "",
         {{"Title\n", "#@#\n", ""}}},
        {"no map", "only\ntext\n", false, "", {}},
        {"empty", "", false, "", {}},
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Collection set(c.text);
        EXPECT_EQ(set.splits(), c.splits);
        EXPECT_EQ(bytes(c.text, set.header()), c.header);
        std::vector<Parts> puzzles;
        for (std::size_t k = 0; k < set.size(); ++k) {
            const Puzzle p = set[k];
            puzzles.push_back(
                {bytes(c.text, p.above_map()), bytes(c.text, p.map()), bytes(c.text, p.below_map())});
            // An empty part has a position too: with nothing below the map, below_map still ends
            // where the puzzle does.
            EXPECT_EQ(p.whole().begin, p.above_map().begin);
            EXPECT_EQ(p.whole().end, p.below_map().end);
        }
        EXPECT_EQ(puzzles, c.puzzles);
    }
}

// Lines come cut at every kind of line end, with and without it; the last
// line of a text may have none.
TEST(Collection, CutsEachPartIntoItsLines) {
    // Holds CR LF, lone CR and lone LF in one puzzle. A CR LF must count as one end, or an empty
    // line would turn up after ; 1.
    const std::string text = "Set\n\n; 1\r\nby A\r#####\r\n#@$.#\n#####\rnote\n\n; 2\n#.@#\n#$ #";
    const Collection set(text);
    ASSERT_EQ(set.size(), 2u);
    const Puzzle first = set[0];
    EXPECT_EQ(texts(text, first.lines(CRATEWISE_PART_ABOVE_MAP)),
              (std::vector<std::string>{"; 1", "by A"}));
    EXPECT_EQ(texts(text, first.lines(CRATEWISE_PART_ABOVE_MAP, true)),
              (std::vector<std::string>{"; 1\r\n", "by A\r"}));
    EXPECT_EQ(texts(text, first.lines(CRATEWISE_PART_MAP)),
              (std::vector<std::string>{"#####", "#@$.#", "#####"}));
    EXPECT_EQ(texts(text, first.lines(CRATEWISE_PART_MAP, true)),
              (std::vector<std::string>{"#####\r\n", "#@$.#\n", "#####\r"}));
    EXPECT_EQ(texts(text, first.lines(CRATEWISE_PART_BELOW_MAP, true)),
              (std::vector<std::string>{"note\n"}));
    // 2 lines above the map, 3 in it and 1 below; the separating blank line is in no part.
    EXPECT_EQ(first.line_count(CRATEWISE_PART_WHOLE), 6u);
    // The text stops after the last row, so that row comes without an end even where ends are
    // asked for.
    EXPECT_EQ(texts(text, set[1].lines(CRATEWISE_PART_MAP, true)),
              (std::vector<std::string>{"#.@#\n", "#$ #"}));
    EXPECT_EQ(set[1].line_count(CRATEWISE_PART_BELOW_MAP), 0u);
}

// Blank as the grouping takes it: a ';' in the first column aside, no byte
// above the space, bytes 0x80 to 0xFF counting as text.
TEST(Collection, TellsBlankLines) {
    const std::vector<std::pair<std::string, bool>> lines = {
        {"", true},          {" \t ", true},    {";", true},        {"; \t", true},
        {";;", false},       {" ;", false},      {"; 1", false},     {"\xA0", false},
        {"x", false},        {std::string("\0", 1), true},          {"#@#", false},
    };
    std::string text = "#@$.#\n\n#.$@#\n";
    std::vector<std::size_t> starts;
    for (const auto& [line, blank] : lines) {
        starts.push_back(text.size());
        text += line + "\r\n";
    }
    const Collection set(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(::testing::PrintToString(lines[i].first));
        EXPECT_EQ(cratewise_line_is_blank(set.get(), starts[i]), lines[i].second ? 1 : 0);
    }
    EXPECT_EQ(cratewise_line_is_blank(set.get(), 1), -1);  // inside a line
    EXPECT_EQ(cratewise_line_is_blank(set.get(), text.size()), -1);
    EXPECT_EQ(cratewise_line_is_blank(nullptr, 0), -1);
}

TEST(CInterface, GivesTheStemOfTheFileNames) {
    // The directory is cut first, then the last dot and what follows: my.levels.txt keeps its
    // first dot. In a/b.c/ the dot is part of a directory and nothing is left for a stem.
    const std::vector<std::pair<const char*, std::string>> stems = {
        {"sets/my.levels.txt", "my.levels"}, {"C:\\sets\\all.txt", "all"}, {"C:all.txt", "all"},
        {"levels", "levels"},                {".txt", ""},                     {"a/b.c/", ""},
    };
    for (const auto& [name, stem] : stems) {
        SCOPED_TRACE(name);
        std::size_t length = 99;
        EXPECT_EQ(cratewise_file_stem(name, nullptr, 0, &length), CRATEWISE_ERROR_BUFFER_TOO_SMALL);
        EXPECT_EQ(length, stem.size());
        // Exactly the stem and its terminator: for levels, 7 bytes do, and 6 are refused with the
        // buffer unchanged.
        std::string buffer(stem.size() + 1, '~');
        EXPECT_EQ(cratewise_file_stem(name, buffer.data(), stem.size(), &length),
                  CRATEWISE_ERROR_BUFFER_TOO_SMALL);
        EXPECT_EQ(buffer, std::string(stem.size() + 1, '~'));
        EXPECT_EQ(cratewise_file_stem(name, buffer.data(), buffer.size(), &length), CRATEWISE_OK);
        EXPECT_EQ(buffer, stem + '\0');
    }
    std::size_t length = 0;
    EXPECT_EQ(cratewise_file_stem(nullptr, nullptr, 0, &length), CRATEWISE_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(cratewise_file_stem("a.txt", nullptr, 0, nullptr), CRATEWISE_ERROR_INVALID_ARGUMENT);
}

struct MapCase {
    const char* name;
    std::vector<const char*> rows;
    std::size_t width, height, boxes, goals, players;
    bool hexoban;
};

// Each map on its own between two others, so that it is one puzzle of a set.
TEST(Collection, CountsWhatEachMapHolds) {
    std::vector<MapCase> cases = {
        {"plain", {"#####", "#@$.#", "#####"}, 5, 3, 1, 1, 1, false},
        {"on goals", {"######", "#+*. #", "#*$  #", "####"}, 6, 4, 3, 4, 1, false},
        {"ragged rows", {"  ###", "###@####", "#  $ .#", "########"}, 8, 4, 1, 1, 1, false},
        {"two players", {"#@@#", "####"}, 4, 2, 0, 0, 2, false},
        {"hexoban", {" # # # #", "# . $ @ #", " # # # #"}, 9, 3, 1, 1, 1, true},
        {"hexoban, shifted the other way", {"# # #", " # $ #", "# @ #", " # #"}, 6, 4, 1, 0, 1,
         true},
        {"one column", {"#", "@", "#"}, 1, 3, 0, 0, 1, false},
        {"one pair side by side", {"# # #", " ## #"}, 5, 2, 0, 0, 0, false},
    };
    // A map of thousands of boxes, more than a byte can count: 98 rows of 62
    // boxes on goals between walls, one of them with the player in the
    // place of a box, and a wall above and below.
    const std::string wall(64, '#');
    std::string boxes(64, '*');
    boxes.front() = boxes.back() = '#';
    std::string player_row = boxes;
    player_row[1] = '@';
    std::vector<const char*> many_rows = {wall.c_str()};
    for (int row = 0; row < 98; ++row) {
        many_rows.push_back(row == 50 ? player_row.c_str() : boxes.c_str());
    }
    many_rows.push_back(wall.c_str());
    cases.push_back({"thousands of boxes", many_rows, 64, 100, 6075, 6075, 1, false});
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = "Before\n#@.#\n\nThis one\n";
        for (const char* row : c.rows) text += std::string(row) + "\r\n";
        text += "\nAfter\n#@.#\n";
        const Collection set(text);
        ASSERT_EQ(set.size(), 3u);
        const Puzzle p = set[1];
        EXPECT_EQ(p.width(), c.width);
        EXPECT_EQ(p.height(), c.height);
        EXPECT_EQ(p.boxes(), c.boxes);
        EXPECT_EQ(p.goals(), c.goals);
        EXPECT_EQ(p.players(), c.players);
        EXPECT_EQ(p.is_hexoban(), c.hexoban);
    }
}

// What the tool writes for a puzzle, without the caller joining anything.
TEST(Collection, GivesEachFileItsBytes) {
    const std::string text = "My set\n\n; 1\n#@$.#\n\n; 2\n#.$@#\nnote";
    const Collection set(text);
    EXPECT_EQ(set[0].file_bytes(), "My set\n\n; 1\n#@$.#\n");
    EXPECT_EQ(set[1].file_bytes(), "My set\n\n; 2\n#.$@#\nnote");

    // Copied as every buffer is: room for the bytes and a NUL after them.
    std::size_t length = 0;
    EXPECT_EQ(cratewise_puzzle_file_bytes(set.get(), 0, nullptr, 0, &length),
              CRATEWISE_ERROR_BUFFER_TOO_SMALL);
    EXPECT_EQ(length, 18u);
    std::string buffer(20, '-');
    for (const std::size_t short_capacity : {std::size_t{17}, std::size_t{18}}) {
        length = 0;
        EXPECT_EQ(cratewise_puzzle_file_bytes(set.get(), 0, buffer.data(), short_capacity, &length),
                  CRATEWISE_ERROR_BUFFER_TOO_SMALL);
        EXPECT_EQ(length, 18u);
        EXPECT_EQ(buffer, std::string(20, '-'));
    }
    EXPECT_EQ(cratewise_puzzle_file_bytes(set.get(), 0, buffer.data(), 19, &length), CRATEWISE_OK);
    EXPECT_EQ(buffer, std::string("My set\n\n; 1\n#@$.#\n") + '\0' + '-');
    EXPECT_EQ(cratewise_puzzle_file_bytes(set.get(), 2, nullptr, 0, &length),
              CRATEWISE_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(cratewise_puzzle_file_bytes(set.get(), 0, nullptr, 5, &length),
              CRATEWISE_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(cratewise_puzzle_file_bytes(set.get(), 0, nullptr, 0, nullptr),
              CRATEWISE_ERROR_INVALID_ARGUMENT);

    const std::string single = "Title\n#@#\nnote\n";
    EXPECT_EQ(Collection(single)[0].file_bytes(), single);
}

// Out of range, a position that starts no line, or no collection at all:
// no answer a valid one could be, SIZE_MAX for a position or a count and
// -1 for a flag. Every call, each at the first index past the end, a far
// one, and on no collection, beside a valid answer of the same call.
TEST(CInterface, AnswersNothingValidOutsideWhatItHolds) {
    const std::string text = "; 1\r\n#@#\r\n\r\n; 2\r\n#.#\r\n";
    const Collection set(text);
    const cratewise_collection* c = set.get();
    using SizeCall = std::size_t (*)(const cratewise_collection*, std::size_t);
    const std::vector<std::pair<const char*, SizeCall>> size_calls = {
        {"begin", [](const cratewise_collection* s, std::size_t k) {
             return cratewise_puzzle_begin(s, k, CRATEWISE_PART_MAP);
         }},
        {"end", [](const cratewise_collection* s, std::size_t k) {
             return cratewise_puzzle_end(s, k, CRATEWISE_PART_MAP);
         }},
        {"line_count", [](const cratewise_collection* s, std::size_t k) {
             return cratewise_puzzle_line_count(s, k, CRATEWISE_PART_WHOLE);
         }},
        {"width", cratewise_map_width},   {"height", cratewise_map_height},
        {"boxes", cratewise_map_boxes},   {"goals", cratewise_map_goals},
        {"players", cratewise_map_players},
    };
    for (const auto& [name, call] : size_calls) {
        SCOPED_TRACE(name);
        EXPECT_NE(call(c, 1), SIZE_MAX);
        EXPECT_EQ(call(c, 2), SIZE_MAX);
        EXPECT_EQ(call(c, SIZE_MAX), SIZE_MAX);
        EXPECT_EQ(call(nullptr, 0), SIZE_MAX);
    }
    EXPECT_EQ(cratewise_map_is_hexoban(c, 1), 0);
    EXPECT_EQ(cratewise_map_is_hexoban(c, 2), -1);
    EXPECT_EQ(cratewise_map_is_hexoban(nullptr, 0), -1);
    size_t begin = 7, end = 7;
    EXPECT_EQ(cratewise_puzzle_title(c, 0, &begin, &end), 1);
    EXPECT_EQ(cratewise_puzzle_title(c, 2, &begin, &end), -1);
    EXPECT_EQ(cratewise_puzzle_author(c, 0, &begin, &end), 0);
    EXPECT_EQ(cratewise_puzzle_author(c, 2, &begin, &end), -1);
    EXPECT_EQ(cratewise_puzzle_author(nullptr, 0, &begin, &end), -1);

    // (A part number that is none, which a C caller can pass, answers
    // SIZE_MAX as well; C++ cannot make such an enum value without undefined
    // behaviour, so the C consumer program checks it.)

    EXPECT_EQ(cratewise_line_end(c, 0), 5u);
    EXPECT_EQ(cratewise_line_body_end(c, 0), 3u);
    EXPECT_EQ(cratewise_line_is_blank(c, 10), 1);  // the empty line, CR LF
    for (const std::size_t inside : {std::size_t{1}, std::size_t{4}, text.size(), SIZE_MAX}) {
        SCOPED_TRACE(inside);  // inside "; 1", the LF of a CR LF, the end, far past it
        EXPECT_EQ(cratewise_line_end(c, inside), SIZE_MAX);
        EXPECT_EQ(cratewise_line_body_end(c, inside), SIZE_MAX);
        EXPECT_EQ(cratewise_line_is_blank(c, inside), -1);
    }
    EXPECT_EQ(cratewise_line_end(nullptr, 0), SIZE_MAX);
    EXPECT_EQ(cratewise_line_body_end(nullptr, 0), SIZE_MAX);

    // No collection is an empty one: no puzzle, no header, no flag set.
    EXPECT_EQ(cratewise_puzzle_count(nullptr), 0u);
    EXPECT_EQ(cratewise_collection_header_end(nullptr), 0u);
    EXPECT_EQ(cratewise_collection_splits(nullptr), 0);
    EXPECT_EQ(cratewise_collection_header_search_failed(nullptr), 0);
    EXPECT_EQ(cratewise_collection_titles_touch_maps(nullptr), 0);
    EXPECT_EQ(cratewise_collection_format(nullptr), CRATEWISE_FORMAT_TEXT);
    cratewise_collection_free(nullptr);
}

// The C++ classes pass the answers on; a puzzle past the end has no lines.
TEST(Collection, PuzzlePastTheEndHasNoLines) {
    const std::string text = "; 1\n#@#\n\n; 2\n#.#\n";
    const Collection set(text);
    const Puzzle past = set[2];
    EXPECT_TRUE(past.lines(CRATEWISE_PART_WHOLE).empty());
    EXPECT_EQ(past.width(), SIZE_MAX);
    EXPECT_FALSE(past.is_hexoban());
    EXPECT_FALSE(past.title().has_value());
    EXPECT_FALSE(past.author().has_value());
}

TEST(CInterface, RefusesMissingArguments) {
    // Made to point at itself, so the variable is not null beforehand and the check after the call
    // shows that a failure stores null.
    cratewise_collection* c = reinterpret_cast<cratewise_collection*>(&c);
    EXPECT_EQ(cratewise_collection_new(nullptr, 3, nullptr, &c, nullptr),
              CRATEWISE_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(cratewise_collection_new("#\n", 2, nullptr, nullptr, nullptr),
              CRATEWISE_ERROR_INVALID_ARGUMENT);
    // Null text is accepted when the length is 0: the result is a real collection without puzzles,
    // which still has to be freed.
    ASSERT_EQ(cratewise_collection_new(nullptr, 0, nullptr, &c, nullptr), CRATEWISE_OK);
    EXPECT_EQ(cratewise_puzzle_count(c), 0u);
    cratewise_collection_free(c);
    EXPECT_EQ(cratewise_options_set_scan_path(nullptr, CRATEWISE_SCAN_BEST),
              CRATEWISE_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(cratewise_options_set_keep_puzzles_without_header(nullptr, 1),
              CRATEWISE_ERROR_INVALID_ARGUMENT);
    cratewise_options_free(nullptr);
}

// Every path a program names gives the same collection; a path the
// processor lacks is refused, and a number that is no path too.
TEST(CInterface, ScanPathsAreChosenFromCode) {
    const std::string text = "Set\n\n; 1\n#@$.#\n\n; 2\n#.$@#\n";
    cratewise_options* options = cratewise_options_new();
    ASSERT_NE(options, nullptr);
    for (const cratewise_scan_path path :
         {CRATEWISE_SCAN_BEST, CRATEWISE_SCAN_SCALAR, CRATEWISE_SCAN_SSE2, CRATEWISE_SCAN_AVX2}) {
        SCOPED_TRACE(path);
        const char* name = cratewise_scan_path_name(path);
        ASSERT_NE(name, nullptr);
        cratewise_scan_path named = CRATEWISE_SCAN_BEST;
        // Looked up by name and chosen by number, a path must get the same verdict on this
        // processor.
        const cratewise_status available = cratewise_scan_path_named(name, &named);
        const cratewise_status set = cratewise_options_set_scan_path(options, path);
        EXPECT_EQ(set, available);
        if (set != CRATEWISE_OK) {
            EXPECT_EQ(set, CRATEWISE_ERROR_UNAVAILABLE_SCAN_PATH);
            continue;
        }
        cratewise_collection* c = nullptr;
        ASSERT_EQ(cratewise_collection_new(text.data(), text.size(), options, &c, nullptr),
                  CRATEWISE_OK);
        EXPECT_EQ(cratewise_puzzle_count(c), 2u);
        // Set with its line feed and the blank line: 4 + 1 = 5 bytes, whichever path did the
        // scanning.
        EXPECT_EQ(cratewise_collection_header_end(c), 5u);
        cratewise_collection_free(c);
    }
    // A number that is no path is told apart from a known path this processor lacks.
    EXPECT_EQ(cratewise_options_set_scan_path(options, static_cast<cratewise_scan_path>(9)),
              CRATEWISE_ERROR_INVALID_ARGUMENT);
    cratewise_options_free(options);
    cratewise_scan_path path = CRATEWISE_SCAN_SCALAR;
    EXPECT_EQ(cratewise_scan_path_named("", &path), CRATEWISE_OK);
    EXPECT_EQ(path, CRATEWISE_SCAN_BEST);
    EXPECT_EQ(cratewise_scan_path_named("scalar", &path), CRATEWISE_OK);
    EXPECT_EQ(path, CRATEWISE_SCAN_SCALAR);
    // An unknown name has a status of its own, the same whether or not the processor has AVX2.
    EXPECT_EQ(cratewise_scan_path_named("AVX2", &path), CRATEWISE_ERROR_UNKNOWN_SCAN_PATH);
    EXPECT_EQ(cratewise_scan_path_name(static_cast<cratewise_scan_path>(9)), nullptr);
}

// Programs may compare or log these, so each text is fixed for good.
TEST(CInterface, NamesEveryStatus) {
    const std::vector<std::pair<int, std::string>> texts = {
        {CRATEWISE_OK, "no error"},
        {CRATEWISE_ERROR_NO_MEMORY, "out of memory"},
        {CRATEWISE_ERROR_INVALID_ARGUMENT, "invalid argument"},
        {CRATEWISE_ERROR_BUFFER_TOO_SMALL, "buffer too small"},
        {CRATEWISE_ERROR_UNKNOWN_SCAN_PATH, "unknown scan path"},
        {CRATEWISE_ERROR_UNAVAILABLE_SCAN_PATH, "scan path not available here"},
        {CRATEWISE_ERROR_CANNOT_JOIN, "the files cannot be joined into one set"},
        {4, "unknown error"},
        {8, "unknown error"},
        {-1, "unknown error"},
        {1 << 30, "unknown error"},
    };
    for (const auto& [status, text] : texts) {
        const char* said = cratewise_status_text(static_cast<cratewise_status>(status));
        ASSERT_NE(said, nullptr) << status;
        EXPECT_EQ(said, text) << status;
    }
}

struct Facts {
    std::vector<std::size_t> numbers;
    bool operator==(const Facts&) const = default;
};

// Adds the header's end and then 9 numbers a puzzle, 3 for each of two parts and 3 for the puzzle
// itself: 18001 for the 2000 puzzles of the threads test. The order is fixed, so two lists can be
// compared place by place.
Facts facts_of(const Collection& set) {
    Facts facts;
    facts.numbers.push_back(set.header().end);
    for (std::size_t k = 0; k < set.size(); ++k) {
        const Puzzle p = set[k];
        for (const cratewise_part part : {CRATEWISE_PART_WHOLE, CRATEWISE_PART_MAP}) {
            facts.numbers.push_back(p.range(part).begin);
            facts.numbers.push_back(p.range(part).end);
            facts.numbers.push_back(p.line_count(part));
        }
        facts.numbers.push_back(p.width());
        facts.numbers.push_back(p.boxes());
        facts.numbers.push_back(p.file_bytes().size());
    }
    return facts;
}

// Collections made at the same time, and one collection read by many
// threads at once, give what one thread alone gets.
TEST(CInterface, CallsRunAtTheSameTime) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    GTEST_SKIP() << "this WebAssembly build has no threads";
#endif
    std::string text = "Set\n\n";
    for (int k = 0; k < 2000; ++k) text += "; " + std::to_string(k) + "\n#@$.#\n#.$@#\nnote\n\n";
    const Collection shared(text);
    ASSERT_EQ(shared.size(), 2000u);
    const Facts expected = facts_of(shared);

    constexpr int kThreads = 8;
    std::vector<bool> agreed(kThreads, false);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is copied, since the loop goes on changing it; the rest is captured by reference.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                // 8 threads with up to 20 rounds make as many as 160 collections, with readings of
                // the shared one in between.
                const Collection own(text);
                if (facts_of(own) != expected || facts_of(shared) != expected) return;
            }
            agreed[t] = true;
        });
    }
    // The threads hold references to this function's variables, so they must end before it
    // returns; destroying a std::thread that was not joined would also end the program.
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_TRUE(agreed[t]) << t;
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
    // Two decimal digits each for minor and patch: 1.2.3 gives 10203. Numbers stay distinct and in
    // order while both are below 100; 1.2.103 would give 10303, the same as 1.3.3.
    const long number = CRATEWISE_TEST_PROJECT_MAJOR * 10000L +
                        CRATEWISE_TEST_PROJECT_MINOR * 100L + CRATEWISE_TEST_PROJECT_PATCH;
    EXPECT_EQ(CRATEWISE_VERSION_NUMBER, number);
    EXPECT_EQ(static_cast<long>(cratewise_version_number()), number);
}

}  // namespace
}  // namespace cratewise
