// SPDX-License-Identifier: MIT
// A puzzle's variant, grid, player and problems through the C++ and the C
// calls, on small maps whose every expected answer is written out by hand:
// square, hexagonal and triangular maps, ragged rows, "-" and "_" floor and
// each line end. The plain model of testing/models/grid_model.h is held to the same
// table, so that the differential test and the fuzzer, which compare the
// library with it, compare with something known to be right.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cratewise/collection.h"
#include "cratewise/cratewise.h"
#include "testing/models/grid_model.h"

namespace cratewise {
namespace {

// Drives a table of small puzzles through two parameterized tests, one asking the library and one
// asking the plain model, so one set of hand-written answers judges both. The remaining tests use
// the C calls directly for what the table cannot show: refused arguments, untouched outputs,
// buffer capacities, maps too big to recurse over and grids too big to address. Problems are a bit
// mask, so a row may expect several at once, and 0 means none was found. No state passes between
// the tests; the C objects made here are freed by hand at the end of their test.
constexpr std::uint32_t kNoPlayer = CRATEWISE_PROBLEM_NO_PLAYER;
// Several players do not stop the walk: it starts from each of them, so this bit can appear
// together with the open one. With no player there is nowhere to start, and a gap in the wall goes
// unreported.
constexpr std::uint32_t kManyPlayers = CRATEWISE_PROBLEM_MANY_PLAYERS;
constexpr std::uint32_t kNoBox = CRATEWISE_PROBLEM_NO_BOX;
// Compares counts alone, and a box on a goal counts as both. "#@.#" has 0 boxes and 1 goal, so it
// gets this bit and the no-box bit; "#@#" has 0 of each and gets only the no-box bit.
constexpr std::uint32_t kMismatch = CRATEWISE_PROBLEM_BOX_GOAL_MISMATCH;
// Set when a walk from a player, passing through boxes, either steps off the grid or reaches a
// space on its border. The second way matters for triangles, where a border cell may have no side
// facing out: in "## ##" over "##@##" the space at row 0, column 2 makes the map open, while a
// goal in that place does not.
constexpr std::uint32_t kOpen = CRATEWISE_PROBLEM_OPEN;
// Needs at least one box: a map with neither boxes nor goals is reported as having no box, not as
// solved.
constexpr std::uint32_t kSolved = CRATEWISE_PROBLEM_SOLVED;

// One row of the table: the input, then the answers expected of both the library and the model.
struct GridCase {
    const char* name;
    std::string text;  // one puzzle
    // Empty leaves the options at their defaults, which is not the same as choosing Sokoban: a
    // chosen Sokoban overrides a hexagonal layout, the default lets the layout decide.
    std::optional<cratewise_variant> chosen;  // set in the options
    cratewise_variant variant;
    // Rows have no line ends, are filled with spaces to the widest row, and have "-" and "_"
    // turned into spaces. So "#@$." among rows of five is written "#@$. " here.
    std::vector<std::string> grid;  // its rows
    // Row first, then column, both from 0. Empty when the map has no player and also when it has
    // more than one.
    std::optional<Cell> player;
    std::uint32_t problems;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in a failure, where
// it would otherwise dump the bytes of the struct.
void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }

// The smallest sound level used here: one player, one box, one goal, closed walls, no Game key and
// no hexagonal layout. Tests rely on that, since its variant then comes from the options alone.
const std::string kSquare = "#####\n#@$.#\n#####\n";
// Closed with Hexoban's neighbours; the spaces between its tiles lead a
// square walk out.
const std::string kHex = " # # #\n# @ . #\n # $ #\n  # #\n";
// Closed with Trioban's: the player points up, the box beside it down,
// the goal below it down.
const std::string kTriangles = "  #\n#@$#\n#.#\n";

// The variant cases fix an order of precedence: a Game value that names a variant, then the
// options, then a hexagonal layout, then Sokoban. Only the first Game value is looked at, in any
// letter case, and it must match whole: "Hexoban 2" names nothing, so the options' Trioban
// applies. A case holding a NUL must pass its length to std::string, or the text would end at that
// byte.
const std::vector<GridCase>& grid_cases() {
    static const std::vector<GridCase> cases = {
        // Square maps, each problem.
        {"sound", kSquare, {}, CRATEWISE_VARIANT_SOKOBAN, {"#####", "#@$.#", "#####"}, Cell{1, 1}, 0},
        {"solved", "####\n#@*#\n####\n", {}, CRATEWISE_VARIANT_SOKOBAN, {"####", "#@*#", "####"},
         Cell{1, 1}, kSolved},
        {"player on a goal", "#####\n#+$ #\n#####\n", {}, CRATEWISE_VARIANT_SOKOBAN,
         {"#####", "#+$ #", "#####"}, Cell{1, 1}, 0},
        {"no player, so no walk", "#####\n# $. \n#####\n", {}, CRATEWISE_VARIANT_SOKOBAN,
         {"#####", "# $. ", "#####"}, std::nullopt, kNoPlayer},
        {"two players", "######\n#@$.@#\n######\n", {}, CRATEWISE_VARIANT_SOKOBAN,
         {"######", "#@$.@#", "######"}, std::nullopt, kManyPlayers},
        {"the second of two players walks out", "######\n#@#$.#\n#### @\n", {},
         CRATEWISE_VARIANT_SOKOBAN, {"######", "#@#$.#", "#### @"}, std::nullopt,
         kManyPlayers | kOpen},
        {"no box, a goal", "####\n#@.#\n####\n", {}, CRATEWISE_VARIANT_SOKOBAN,
         {"####", "#@.#", "####"}, Cell{1, 1}, kNoBox | kMismatch},
        {"no box, no goal", "###\n#@#\n###\n", {}, CRATEWISE_VARIANT_SOKOBAN, {"###", "#@#", "###"},
         Cell{1, 1}, kNoBox},
        {"more boxes than goals", "######\n#@$$.#\n######\n", {}, CRATEWISE_VARIANT_SOKOBAN,
         {"######", "#@$$.#", "######"}, Cell{1, 1}, kMismatch},
        {"a space in the outer wall", "#####\n#@$. \n#####\n", {}, CRATEWISE_VARIANT_SOKOBAN,
         {"#####", "#@$. ", "#####"}, Cell{1, 1}, kOpen},
        {"a goal in the outer wall steps off", "#####\n#@$ .\n#####\n", {},
         CRATEWISE_VARIANT_SOKOBAN, {"#####", "#@$ .", "#####"}, Cell{1, 1}, kOpen},
        {"a short row filled with spaces", "#####\n#@$.\n#####\n", {}, CRATEWISE_VARIANT_SOKOBAN,
         {"#####", "#@$. ", "#####"}, Cell{1, 1}, kOpen},
        {"spaces outside the walls, not reached", " ####\n##@ #\n#.$ #\n#####\n", {},
         CRATEWISE_VARIANT_SOKOBAN, {" ####", "##@ #", "#.$ #", "#####"}, Cell{1, 2}, 0},
        {"a box is walked through", "#######\n#@$ # #\n### $ #\n#..   \n#######\n", {},
         CRATEWISE_VARIANT_SOKOBAN, {"#######", "#@$ # #", "### $ #", "#..    ", "#######"},
         Cell{1, 1}, kOpen},
        {"dash and underscore floor", "######\n#_@$.#\n#-----\n######\n", {},
         CRATEWISE_VARIANT_SOKOBAN, {"######", "# @$.#", "#     ", "######"}, Cell{1, 2}, kOpen},
        {"CR LF line ends", "#####\r\n#@$.#\r\n#####\r\n", {}, CRATEWISE_VARIANT_SOKOBAN,
         {"#####", "#@$.#", "#####"}, Cell{1, 1}, 0},
        {"CR line ends", "#####\r#@$.#\r####\r", {}, CRATEWISE_VARIANT_SOKOBAN,
         {"#####", "#@$.#", "#### "}, Cell{1, 1}, 0},
        {"no final line end", "#####\n#@$.#\n#####", {}, CRATEWISE_VARIANT_SOKOBAN,
         {"#####", "#@$.#", "#####"}, Cell{1, 1}, 0},
        {"a NUL is no wall, nor a way out", std::string("######\n#@\0$.#\n######\n", 21), {},
         CRATEWISE_VARIANT_SOKOBAN, {"######", std::string("#@\0$.#", 6), "######"}, Cell{1, 1},
         0},

        // The variant, from the Game key, the layout and the options.
        {"hexagonal layout", kHex, {}, CRATEWISE_VARIANT_HEXOBAN,
         {" # # # ", "# @ . #", " # $ # ", "  # #  "}, Cell{1, 2}, 0},
        {"hexagonal layout, the options choose Sokoban", kHex, CRATEWISE_VARIANT_SOKOBAN,
         CRATEWISE_VARIANT_SOKOBAN, {" # # # ", "# @ . #", " # $ # ", "  # #  "}, Cell{1, 2},
         kOpen},
        {"hexagonal layout, the options choose Trioban", kHex, CRATEWISE_VARIANT_TRIOBAN,
         CRATEWISE_VARIANT_TRIOBAN, {" # # # ", "# @ . #", " # $ # ", "  # #  "}, Cell{1, 2},
         kOpen},
        {"hexagonal layout, the options choose Hexoban", kHex, CRATEWISE_VARIANT_HEXOBAN,
         CRATEWISE_VARIANT_HEXOBAN, {" # # # ", "# @ . #", " # $ # ", "  # #  "}, Cell{1, 2}, 0},
        {"hexagonal, a gap at the right", " # # #\n# @ .\n # $ #\n  # #\n", {},
         CRATEWISE_VARIANT_HEXOBAN, {" # # #", "# @ . ", " # $ #", "  # # "}, Cell{1, 2},
         kOpen},
        {"Game names Sokoban over the layout", kHex + "Game: Sokoban\n", {},
         CRATEWISE_VARIANT_SOKOBAN, {" # # # ", "# @ . #", " # $ # ", "  # #  "}, Cell{1, 2},
         kOpen},
        {"Game in any case: a square map walked as hexagons", "###\n#@#\n###\ngame: HEXOBAN\n",
         {}, CRATEWISE_VARIANT_HEXOBAN, {"###", "#@#", "###"}, Cell{1, 1}, kNoBox | kOpen},
        {"Game above the map, over the options", "Game:\tsokoban \n" + kHex,
         CRATEWISE_VARIANT_TRIOBAN, CRATEWISE_VARIANT_SOKOBAN,
         {" # # # ", "# @ . #", " # $ # ", "  # #  "}, Cell{1, 2}, kOpen},
        {"a Game value that names none, whole", kHex + "Game: Hexoban 2\n",
         CRATEWISE_VARIANT_TRIOBAN, CRATEWISE_VARIANT_TRIOBAN,
         {" # # # ", "# @ . #", " # $ # ", "  # #  "}, Cell{1, 2}, kOpen},
        {"only the first Game value counts", kSquare + "Game: Sokoban!\nGame: Trioban\n", {},
         CRATEWISE_VARIANT_SOKOBAN, {"#####", "#@$.#", "#####"}, Cell{1, 1}, 0},

        // Triangular maps.
        {"triangles, by the Game key", kTriangles + "Game: Trioban\n", {},
         CRATEWISE_VARIANT_TRIOBAN, {"  # ", "#@$#", "#.# "}, Cell{1, 1}, 0},
        {"triangles, by the options", kTriangles, CRATEWISE_VARIANT_TRIOBAN,
         CRATEWISE_VARIANT_TRIOBAN, {"  # ", "#@$#", "#.# "}, Cell{1, 1}, 0},
        {"the same map as squares", kTriangles, {}, CRATEWISE_VARIANT_SOKOBAN,
         {"  # ", "#@$#", "#.# "}, Cell{1, 1}, kOpen},
        {"triangles, one pointing down in the top row", "#@$#\n#.#\nGame: Trioban\n", {},
         CRATEWISE_VARIANT_TRIOBAN, {"#@$#", "#.# "}, Cell{0, 1}, kOpen},
        {"triangles, a space on the border with no side to it", "## ##\n##@##\n",
         CRATEWISE_VARIANT_TRIOBAN, CRATEWISE_VARIANT_TRIOBAN, {"## ##", "##@##"}, Cell{1, 2},
         kOpen | kNoBox},
        {"triangles, a goal there instead", "##.##\n##@##\n", CRATEWISE_VARIANT_TRIOBAN,
         CRATEWISE_VARIANT_TRIOBAN, {"##.##", "##@##"}, Cell{1, 2}, kNoBox | kMismatch},
    };
    return cases;
}

// Puts rows end to end with nothing between them, the form in which the library and the model
// return a grid: three rows of five become 15 bytes.
std::string joined(const std::vector<std::string>& rows) {
    std::string all;
    for (const std::string& row : rows) all += row;
    return all;
}

// Carries no state; it exists so that both tests below run once for each row of the table.
class GridCases : public ::testing::TestWithParam<GridCase> {};

TEST_P(GridCases, LibraryAnswersAsWritten) {
    const GridCase& c = GetParam();
    Options options;
    if (c.chosen) options.variant(*c.chosen);
    const Collection set(c.text, &options);
    // Stops here if the text was not read as exactly one puzzle, since indexing below needs puzzle
    // 0 to exist.
    ASSERT_EQ(set.size(), 1u);
    const Puzzle p = set[0];
    EXPECT_EQ(p.variant(), c.variant);
    EXPECT_EQ(p.grid(), joined(c.grid));
    // The joined grid has no row boundaries, so the dimensions are checked against its size
    // separately.
    EXPECT_EQ(p.width() * p.height(), p.grid().size());
    EXPECT_EQ(p.player(), c.player);
    EXPECT_EQ(p.problems(), c.problems);
}

// The model, on the same table, from the map's lines as the text holds them.
TEST_P(GridCases, ModelAnswersAsWritten) {
    const GridCase& c = GetParam();
    // Made without options on purpose: the library only locates the map and the Game value here,
    // and the chosen variant goes straight to the model.
    const Collection set(c.text);
    ASSERT_EQ(set.size(), 1u);
    std::vector<std::string_view> lines;
    const std::string_view text(c.text);
    // Offsets count bytes from the start of the whole text, so a Game line above the map moves
    // them. Each line's end is where the next begins, so a view keeps its own line end: the rows
    // of the square map are the bytes 0 to 6, 6 to 12 and 12 to 18.
    for (std::size_t at = set[0].map().begin; at < set[0].map().end;) {
        const std::size_t end = cratewise_line_end(set.get(), at);
        lines.push_back(text.substr(at, end - at));
        at = end;
    }
    const reference::ModelGrid grid = reference::model_grid(lines);
    EXPECT_EQ(grid.joined(), joined(c.grid));
    // Stays empty when the puzzle has no Game key, which the model must tell apart from a value
    // that names no variant only in where it came from: both fall through to the options and the
    // layout.
    std::optional<std::string_view> game;
    if (const auto value = set[0].find_key(CRATEWISE_KEY_GAME)) {
        game = text.substr(value->begin, value->end - value->begin);
    }
    std::optional<int> chosen;
    if (c.chosen) chosen = *c.chosen;
    const int variant = reference::model_variant(game, reference::model_hex_layout(lines), chosen);
    EXPECT_EQ(variant, static_cast<int>(c.variant));
    const auto players = reference::model_players(grid);
    // Only the number of players is compared for the model; the cell itself is checked in the
    // library's test.
    EXPECT_EQ(players.size() == 1, c.player.has_value());
    EXPECT_EQ(reference::model_problems(grid, variant), c.problems);
}

INSTANTIATE_TEST_SUITE_P(Table, GridCases, ::testing::ValuesIn(grid_cases()),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in a test
                             // name and refuses duplicates. "CR LF line ends" becomes
                             // "CR_LF_line_ends", so two case names that differ in punctuation
                             // alone would clash.
                             std::string name;
                             for (const char ch : std::string(info.param.name)) {
                                 // The cast is needed because isalnum is undefined for negative
                                 // values, which a plain char may hold.
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             }
                             return name;
                         });

// A collection with no options is Sokoban's unless its text says otherwise.
TEST(PuzzleVariant, NullOptionsGiveSokobanAndTheLayout) {
    // The blank lines keep the three maps apart as separate puzzles, and the Game key belongs to
    // the last one only. Without that key the triangles would be read as Sokoban.
    const std::string text = kSquare + "\n" + kHex + "\n" + kTriangles + "Game: TRIOBAN\n";
    cratewise_collection* set = nullptr;
    ASSERT_EQ(cratewise_collection_new(text.data(), text.size(), nullptr, &set, nullptr),
              CRATEWISE_OK);
    ASSERT_EQ(cratewise_puzzle_count(set), 3u);
    EXPECT_EQ(cratewise_puzzle_variant(set, 0), CRATEWISE_VARIANT_SOKOBAN);
    EXPECT_EQ(cratewise_puzzle_variant(set, 1), CRATEWISE_VARIANT_HEXOBAN);
    EXPECT_EQ(cratewise_puzzle_variant(set, 2), CRATEWISE_VARIANT_TRIOBAN);
    // Three puzzles have the indices 0 to 2, so 3 is the first one past the end; -1 is no
    // variant's number.
    EXPECT_EQ(cratewise_puzzle_variant(set, 3), -1);
    EXPECT_EQ(cratewise_puzzle_variant(nullptr, 0), -1);
    cratewise_collection_free(set);
}

TEST(PuzzleVariant, OptionsRefuseANumberThatIsNoVariant) {
    cratewise_options* options = cratewise_options_new();
    ASSERT_NE(options, nullptr);
    // Set to something other than the default first, so that the check at the end can tell a
    // refused call that changed nothing from one that reset the option.
    EXPECT_EQ(cratewise_options_set_variant(options, CRATEWISE_VARIANT_TRIOBAN), CRATEWISE_OK);
    for (const int number : {3, -1, 100}) {
        EXPECT_EQ(cratewise_options_set_variant(options, static_cast<cratewise_variant>(number)),
                  CRATEWISE_ERROR_INVALID_ARGUMENT);
    }
    EXPECT_EQ(cratewise_options_set_variant(nullptr, CRATEWISE_VARIANT_SOKOBAN),
              CRATEWISE_ERROR_INVALID_ARGUMENT);
    cratewise_collection* set = nullptr;
    ASSERT_EQ(cratewise_collection_new(kSquare.data(), kSquare.size(), options, &set, nullptr),
              CRATEWISE_OK);
    EXPECT_EQ(cratewise_puzzle_variant(set, 0), CRATEWISE_VARIANT_TRIOBAN) << "left as it was";
    cratewise_collection_free(set);
    cratewise_options_free(options);
}

TEST(PuzzleVariant, Names) {
    EXPECT_STREQ(cratewise_variant_name(CRATEWISE_VARIANT_SOKOBAN), "Sokoban");
    EXPECT_STREQ(cratewise_variant_name(CRATEWISE_VARIANT_HEXOBAN), "Hexoban");
    EXPECT_STREQ(cratewise_variant_name(CRATEWISE_VARIANT_TRIOBAN), "Trioban");
    EXPECT_EQ(cratewise_variant_name(static_cast<cratewise_variant>(3)), nullptr);
    EXPECT_EQ(cratewise_variant_name(static_cast<cratewise_variant>(-1)), nullptr);
}

TEST(PuzzleProblems, NamesAndTexts) {
    struct Named {
        cratewise_problem problem;
        const char* name;
        const char* text;
    };
    // Each problem has a short hyphenated name and a phrase for people; both are compared exactly,
    // so rewording either one in the library fails here.
    const Named named[] = {
        {CRATEWISE_PROBLEM_NO_PLAYER, "no-player", "no player"},
        {CRATEWISE_PROBLEM_MANY_PLAYERS, "many-players", "more than one player"},
        {CRATEWISE_PROBLEM_NO_BOX, "no-box", "no box"},
        {CRATEWISE_PROBLEM_BOX_GOAL_MISMATCH, "box-goal-mismatch",
         "boxes and goals differ in number"},
        {CRATEWISE_PROBLEM_OPEN, "open", "the walls do not close the level"},
        {CRATEWISE_PROBLEM_SOLVED, "solved", "already solved"},
    };
    for (const Named& n : named) {
        EXPECT_STREQ(cratewise_problem_name(n.problem), n.name);
        EXPECT_STREQ(cratewise_problem_text(n.problem), n.text);
    }
    // Not one problem: none, two at once, past the last.
    for (const int number : {0, 3, 64, -1}) {
        EXPECT_EQ(cratewise_problem_name(static_cast<cratewise_problem>(number)), nullptr);
        EXPECT_EQ(cratewise_problem_text(static_cast<cratewise_problem>(number)), nullptr);
    }
}

// Every call answers an index past the last, or no collection, as its
// contract says, and leaves its outputs alone.
TEST(PuzzleGrid, OutOfRangeLeavesOutputsAlone) {
    const Collection set(kSquare);
    for (const cratewise_collection* c : {set.get(), static_cast<const cratewise_collection*>(nullptr)}) {
        // The real collection gets index 1, the first past its single puzzle. The null one gets
        // index 0, which would be valid otherwise, so the refusal can only be due to the missing
        // collection.
        const std::size_t k = c ? 1 : 0;
        // Three different starting values, so that a write to any output, or a mix-up between
        // them, would show.
        std::size_t row = 7, column = 8, length = 9;
        EXPECT_EQ(cratewise_puzzle_player(c, k, &row, &column), -1);
        EXPECT_EQ(row, 7u);
        EXPECT_EQ(column, 8u);
        std::uint32_t problems = 5;
        EXPECT_EQ(cratewise_puzzle_problems(c, k, &problems), CRATEWISE_ERROR_INVALID_ARGUMENT);
        EXPECT_EQ(problems, 5u);
        char buffer[64] = "x";
        EXPECT_EQ(cratewise_puzzle_grid(c, k, buffer, sizeof buffer, &length),
                  CRATEWISE_ERROR_INVALID_ARGUMENT);
        EXPECT_EQ(length, 9u);
        EXPECT_STREQ(buffer, "x");
    }
    // The index is valid here, so the null output alone causes the refusal.
    EXPECT_EQ(cratewise_puzzle_problems(set.get(), 0, nullptr), CRATEWISE_ERROR_INVALID_ARGUMENT);
}

TEST(PuzzlePlayer, EitherOutputMayBeNull) {
    const Collection set("####\n#  #\n# @#\n####\n");
    std::size_t row = 0, column = 0;
    // The player call has three answers: 1 for exactly one player, 0 for none or several, and -1
    // for bad arguments. The "@" stands in the third line at its third byte, hence row 2 and
    // column 2.
    EXPECT_EQ(cratewise_puzzle_player(set.get(), 0, &row, nullptr), 1);
    EXPECT_EQ(row, 2u);
    EXPECT_EQ(cratewise_puzzle_player(set.get(), 0, nullptr, &column), 1);
    EXPECT_EQ(column, 2u);
    EXPECT_EQ(cratewise_puzzle_player(set.get(), 0, nullptr, nullptr), 1);

    const Collection two("####\n#@@#\n####\n");
    row = 5;
    EXPECT_EQ(cratewise_puzzle_player(two.get(), 0, &row, &column), 0);
    EXPECT_EQ(row, 5u) << "left as it was";
}

// The buffer convention: the answer and a NUL need a capacity larger than
// its length; anything less writes nothing.
TEST(PuzzleGrid, CopiesAsEveryBufferIs) {
    const Collection set("#####\n#@$.#\n####\n");
    // The last row has four bytes and is filled to five, so the grid is 3 times 5, or 15 bytes,
    // and ends with a space.
    const std::string grid = "######@$.##### ";
    const cratewise_collection* c = set.get();
    std::size_t length = 0;
    // A null buffer with capacity 0 is the way to ask for the size: the call fails as too small
    // but still reports 15.
    EXPECT_EQ(cratewise_puzzle_grid(c, 0, nullptr, 0, &length), CRATEWISE_ERROR_BUFFER_TOO_SMALL);
    EXPECT_EQ(length, grid.size());

    // Four bytes more than the grid, filled with a marker, so that writing past the allowed
    // capacity would be visible.
    std::string buffer(grid.size() + 4, '=');
    // Cleared so that the next check proves the failing call reported the length again.
    length = 0;
    // A capacity of 15 holds the grid but not its NUL, so it is refused.
    EXPECT_EQ(cratewise_puzzle_grid(c, 0, buffer.data(), grid.size(), &length),
              CRATEWISE_ERROR_BUFFER_TOO_SMALL);
    EXPECT_EQ(length, grid.size());
    EXPECT_EQ(buffer, std::string(grid.size() + 4, '=')) << "nothing written";

    EXPECT_EQ(cratewise_puzzle_grid(c, 0, buffer.data(), grid.size() + 1, &length), CRATEWISE_OK);
    // Bytes 0 to 14 are the grid, byte 15 is the NUL and the last three markers survive. The
    // length 4 is given because the literal starts with a NUL.
    EXPECT_EQ(buffer, grid + std::string("\0===", 4));

    // Null is accepted only together with capacity 0; with capacity 1 it is a bad argument, not a
    // short buffer.
    EXPECT_EQ(cratewise_puzzle_grid(c, 0, nullptr, 1, &length), CRATEWISE_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(cratewise_puzzle_grid(c, 0, buffer.data(), buffer.size(), nullptr),
              CRATEWISE_ERROR_INVALID_ARGUMENT);
}

// Maps far larger than a stack could walk by recursion: a closed square of
// a million cells, and a single row of millions of bytes.
TEST(PuzzleProblems, HugeMapsAreWalkedWithoutRecursion) {
    const std::size_t side = 1000;
    std::string closed = std::string(side, '#') + "\n";
    for (std::size_t r = 1; r + 1 < side; ++r) {
        std::string row = "#" + std::string(side - 2, ' ') + "#\n";
        // Row 500 gets the player at column 500, the box at 501 and the goal at 502, deep inside,
        // so the walk has to spread over almost the whole million cells.
        if (r == side / 2) row[side / 2] = '@', row[side / 2 + 1] = '$', row[side / 2 + 2] = '.';
        closed += row;
    }
    closed += std::string(side, '#') + "\n";
    const Collection square(closed);
    ASSERT_EQ(square.size(), 1u);
    EXPECT_EQ(square[0].problems(), 0u);
    // Column 333 of the top row, with floor right below it, so the walk reaches a space on the
    // border.
    closed[side / 3] = ' ';  // a gap in the top wall
    EXPECT_EQ(Collection(closed)[0].problems(), kOpen);

    // With a single row every cell lies on the border, so the player's step up or down already
    // leaves the grid.
    const std::string row = "#@$." + std::string(std::size_t{3} << 20, ' ') + "#\n";
    EXPECT_EQ(Collection(row)[0].problems(), kOpen);
}

// A grid whose size does not fit in a size_t: a map of a few hundred
// kilobytes, one long row and many short ones, on a 32-bit target.
TEST(PuzzleGrid, SizeBeyondASizeTIsNoMemory) {
    if (sizeof(std::size_t) >= 8) GTEST_SKIP() << "no map in memory is that large here";
    // 70000 times 70000 is 4,900,000,000, more than the 4,294,967,296 that 32 bits can count,
    // while the text itself takes only about 210,000 bytes.
    constexpr std::size_t side = 70000;  // side * side > 2^32
    // Builds 70000 rows: one full of walls that sets the width, the two given ones, and 69,997 of
    // a single "#".
    auto map = [](const char* second_row, const char* third_row) {
        std::string text = std::string(side, '#') + "\n" + second_row + "\n" + third_row + "\n";
        for (std::size_t r = 3; r < side; ++r) text += "#\n";
        return text;
    };
    // The player stands at row 2, column 2, with no step off the grid from there, so the problems
    // cannot be told without the full walk.
    const std::string text = map("#", "# @ $.");
    const Collection set(text);
    ASSERT_EQ(set.size(), 1u);
    std::size_t length = 0;
    EXPECT_EQ(cratewise_puzzle_grid(set.get(), 0, nullptr, 0, &length), CRATEWISE_ERROR_NO_MEMORY);
    // The true size cannot be expressed, so the length is set to the largest value, unlike on a
    // bad argument, where it is left alone.
    EXPECT_EQ(length, SIZE_MAX);
    std::uint32_t problems = 0;
    EXPECT_EQ(cratewise_puzzle_problems(set.get(), 0, &problems), CRATEWISE_ERROR_NO_MEMORY);
    // A player with a step off the grid needs no grid to be found open.
    const std::string open_text = map("@", "#   $.");
    // Here the player is at row 1, column 0, where a step to the left leaves the grid. The box and
    // the goal in the row below keep every other problem out of the answer.
    const Collection open(open_text);
    EXPECT_EQ(cratewise_puzzle_problems(open.get(), 0, &problems), CRATEWISE_OK);
    EXPECT_EQ(problems, kOpen);
}

}  // namespace
}  // namespace cratewise
