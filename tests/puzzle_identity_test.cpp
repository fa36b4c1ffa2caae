// SPDX-License-Identifier: MIT
// A level's canonical text and identity: a table of small maps whose texts
// were worked out by hand; the identity kept through every turn and mirror
// image (turned here plainly, apart from the library), every cell the
// player can walk to and junk outside the walls, and changed by any cell
// inside; the grid as it stands for puzzles without one player or with
// open walls; and the C calls' buffer and argument rules. The plain model
// of testing/models/identity_model.h is held to the same table, so that the
// differential test, which compares the library with it, compares with
// something known to be right.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cratewise/collection.h"
#include "cratewise/cratewise.h"
#include "testing/models/grid_model.h"
#include "testing/models/identity_model.h"

namespace cratewise {
namespace {

using Rows = std::vector<std::string>;

std::string joined(const Rows& rows) {
    std::string text;
    for (const std::string& row : rows) text += row + "\n";
    return text;
}

Identity identity_of(const std::string& text, std::optional<cratewise_variant> chosen = {}) {
    Options options;
    if (chosen) options.variant(*chosen);
    const Collection set(text, &options);
    EXPECT_EQ(set.size(), 1u) << text;
    return set[0].identity();
}

std::string canonical_of(const std::string& text, std::optional<cratewise_variant> chosen = {}) {
    Options options;
    if (chosen) options.variant(*chosen);
    const Collection set(text, &options);
    return set[0].canonical();
}

TEST(Fnv1a, KnownValuesOfThePlainHash) {
    // The published test values of 64-bit FNV-1a; the library's identities
    // are checked against this hash below.
    EXPECT_EQ(reference::model_fnv1a_64(""), 0xcbf29ce484222325u);
    EXPECT_EQ(reference::model_fnv1a_64("a"), 0xaf63dc4c8601ec8cu);
    EXPECT_EQ(reference::model_fnv1a_64("foobar"), 0x85944171f73967e8u);
}

struct CanonicalCase {
    const char* name;
    std::string text;  // one puzzle
    std::optional<cratewise_variant> chosen;
    std::string canonical;
    bool as_it_stands;
};

void PrintTo(const CanonicalCase& c, std::ostream* os) { *os << c.name; }

const std::vector<CanonicalCase>& canonical_cases() {
    static const std::vector<CanonicalCase> cases = {
        // Upright comes first: its first row ends after three bytes, and an
        // LF is below "#"; then "." (0x2e) before "@" (0x40).
        {"a row turned upright", "#####\n#@$.#\n#####\n", {}, "###\n#.#\n#$#\n#@#\n###", false},
        // The wall at the far left and the box at the far right are outside;
        // the top-left corner touches no inside square and stays a space,
        // which puts the turn starting " ###" first. The player goes to
        // the walk's first square there.
        {"junk outside, player moved",
         "#  ####\n  #   #\n  #@$.#  $\n  #####\n",
         {},
         " ###\n#@ #\n# $#\n# .#\n####",
         false},
        // Turned upright, the columns read as rows: from the right, "$"
        // (0x24) comes before the player on its goal, "+" (0x2b), which
        // that turn places too.
        {"upright, the player on a goal", "####\n#+$#\n####\n", {}, "###\n#$#\n#+#\n###", false},
        // Two players stand where they are, one on a goal: upright, "+"
        // before "@" (0x40).
        {"upright, two players as they stand", "####\n#+@#\n####\n", {}, "###\n#+#\n#@#\n###",
         true},
        // "$" (0x24) before "." (0x2e).
        {"no player: as it stands", "####\n#$.#\n####\n", {}, "###\n#$#\n#.#\n###", true},
        {"two players: as it stands", "#####\n#@ @#\n#####\n", {}, "###\n#@#\n# #\n#@#\n###", true},
        // Open: the junk stays and the player is not moved; turned half way,
        // the rows start with spaces.
        {"open: as it stands", "####  #\n#@ .\n####\n", {}, "   ####\n   . @#\n#  ####", true},
        // Hexoban, found from the layout: a line of three cells in its ring
        // of ten walls, lying along the axis that puts spaces first, read
        // from its goal end.
        {"hexagonal line", " # # # #\n# @ $ . #\n # # # #\n", {},
         "   # #\n  # . #\n # $ #\n# @ #\n # #", false},
        // Hexoban chosen for a grid of rows and columns, taken as it stands:
        // only the four symmetries that keep rows as rows, so it is not
        // turned upright as a Sokoban grid would be.
        {"hexoban in both layouts", "####\n#$.#\n####\n", CRATEWISE_VARIANT_HEXOBAN,
         "####\n#$.#\n####", true},
        // Trioban: the mirror image, read right to left, keeps every
        // triangle's direction as the width is odd; "." before "@".
        {"triangles mirrored", "  #\n#@$.#\n # #\n", CRATEWISE_VARIANT_TRIOBAN, "  #\n#.$@#\n # #",
         false},
        // Mirrored, the cut would start on a column of the other evenness: a
        // column of spaces goes on the left.
        {"triangles, a column of spaces put on", " #.#\n#@$#\n #\n", CRATEWISE_VARIANT_TRIOBAN,
         " #.#\n #$@#\n   #", false},
        // The text above as a map: its first column with a cell is odd, so
        // one column fewer is cut; it is its own canonical text.
        {"triangles, one column fewer cut", " #.#\n #$@#\n   #\n", CRATEWISE_VARIANT_TRIOBAN,
         " #.#\n #$@#\n   #", false},
    };
    return cases;
}

class CanonicalTable : public ::testing::TestWithParam<CanonicalCase> {};

TEST_P(CanonicalTable, LibraryGivesTheTextWorkedOutByHand) {
    const CanonicalCase& c = GetParam();
    Options options;
    if (c.chosen) options.variant(*c.chosen);
    const Collection set(c.text, &options);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].canonical(), c.canonical);
    const Identity identity = set[0].identity();
    EXPECT_EQ(identity.value, reference::model_fnv1a_64(c.canonical));
    EXPECT_EQ(identity.as_it_stands, c.as_it_stands);
}

TEST_P(CanonicalTable, ModelGivesTheTextWorkedOutByHand) {
    const CanonicalCase& c = GetParam();
    std::vector<std::string_view> lines;
    std::string_view rest = c.text;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        lines.push_back(rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
    const int variant = reference::model_variant(
        std::nullopt, reference::model_hex_layout(lines),
        c.chosen ? std::optional<int>(static_cast<int>(*c.chosen)) : std::nullopt);
    const reference::ModelCanonical model =
        reference::model_canonical(reference::model_grid(lines), variant);
    EXPECT_EQ(model.text, c.canonical);
    EXPECT_EQ(model.as_it_stands, c.as_it_stands);
}

INSTANTIATE_TEST_SUITE_P(Maps, CanonicalTable, ::testing::ValuesIn(canonical_cases()));

// ---- Turning, written plainly here -------------------------------------

Rows padded(Rows rows) {
    std::size_t width = 0;
    for (const std::string& row : rows) width = std::max(width, row.size());
    for (std::string& row : rows) row.resize(width, ' ');
    return rows;
}

// A quarter turn clockwise: the last row becomes the first column.
Rows quarter_turn(const Rows& given) {
    const Rows rows = padded(given);
    Rows out(rows.empty() ? 0 : rows[0].size(), std::string(rows.size(), ' '));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) out[c][rows.size() - 1 - r] = rows[r][c];
    }
    return out;
}

Rows mirrored(const Rows& given) {
    Rows rows = padded(given);
    for (std::string& row : rows) std::reverse(row.begin(), row.end());
    return rows;
}

// The 8 turns and mirror images.
std::vector<Rows> square_turns(const Rows& rows) {
    std::vector<Rows> turns;
    Rows turn = rows;
    for (int i = 0; i < 4; ++i, turn = quarter_turn(turn)) {
        turns.push_back(turn);
        turns.push_back(mirrored(turn));
    }
    return turns;
}

// A hexagonal map's 12: its tiles in cube coordinates (x + y + z = 0, the
// row z, the column 2x + z once moved to even columns), turned by
// (x, y, z) -> (-y, -z, -x) and mirrored by swapping x and y, then laid out
// again from row and column 0.
std::vector<Rows> hexagonal_turns(const Rows& rows) {
    struct Tile {
        long long x, y, z;
        char byte;
    };
    std::vector<Tile> tiles;
    long long odd = -1;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            if (rows[r][c] == ' ') continue;
            if (odd < 0) odd = static_cast<long long>((r + c) % 2);
            const long long z = static_cast<long long>(r);
            const long long x = (static_cast<long long>(c) - odd - z) / 2;
            tiles.push_back({x, -x - z, z, rows[r][c]});
        }
    }
    std::vector<Rows> turns;
    for (int mirror = 0; mirror < 2; ++mirror) {
        std::vector<Tile> now = tiles;
        if (mirror) {
            for (Tile& t : now) std::swap(t.x, t.y);
        }
        for (int sixth = 0; sixth < 6; ++sixth) {
            long long top = 1 << 30, left = 1 << 30, bottom = -(1 << 30), right = -(1 << 30);
            for (const Tile& t : now) {
                top = std::min(top, t.z), bottom = std::max(bottom, t.z);
                left = std::min(left, 2 * t.x + t.z), right = std::max(right, 2 * t.x + t.z);
            }
            Rows out(static_cast<std::size_t>(bottom - top + 1),
                     std::string(static_cast<std::size_t>(right - left + 1), ' '));
            for (const Tile& t : now) {
                out[static_cast<std::size_t>(t.z - top)][static_cast<std::size_t>(2 * t.x + t.z - left)] =
                    t.byte;
            }
            turns.push_back(out);
            for (Tile& t : now) t = {-t.y, -t.z, -t.x, t.byte};
        }
    }
    return turns;
}

// Trioban's two: as it stands and mirrored, each triangle keeping its
// direction (row + column even points up): an odd width keeps every
// column's evenness when read backwards.
std::vector<Rows> triangle_turns(const Rows& rows) {
    Rows odd_wide = padded(rows);
    if (!odd_wide.empty() && odd_wide[0].size() % 2 == 0) {
        for (std::string& row : odd_wide) row += ' ';
    }
    return {rows, mirrored(odd_wide)};
}

using Cell = std::pair<long long, long long>;

std::vector<Cell> steps(int variant, Cell at) {
    return reference::model_neighbours(variant, at.first, at.second);
}

char at(const Rows& rows, Cell cell) {
    if (cell.first < 0 || cell.first >= static_cast<long long>(rows.size())) return ' ';
    const std::string& row = rows[static_cast<std::size_t>(cell.first)];
    if (cell.second < 0 || cell.second >= static_cast<long long>(row.size())) return ' ';
    return row[static_cast<std::size_t>(cell.second)];
}

Cell player_of(const Rows& rows) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::size_t c = rows[r].find_first_of("@+");
        if (c != std::string::npos) return {static_cast<long long>(r), static_cast<long long>(c)};
    }
    return {-1, -1};
}

// The cells reached from the player through cells that pass.
template <typename Passes>
std::vector<Cell> reached(const Rows& rows, int variant, Passes passes) {
    std::vector<Cell> seen = {player_of(rows)};
    for (std::size_t i = 0; i < seen.size(); ++i) {
        for (const Cell& n : steps(variant, seen[i])) {
            if (!passes(at(rows, n)) || std::find(seen.begin(), seen.end(), n) != seen.end()) continue;
            seen.push_back(n);
        }
    }
    return seen;
}

// The map with its player moved to each cell it can walk to.
std::vector<Rows> player_moves(const Rows& rows, int variant) {
    const Rows grid = padded(rows);
    const Cell from = player_of(grid);
    const bool on_goal = at(grid, from) == '+';
    std::vector<Rows> moves;
    for (const Cell& to : reached(grid, variant, [](char c) { return c == ' ' || c == '.'; })) {
        Rows moved = grid;
        moved[static_cast<std::size_t>(from.first)][static_cast<std::size_t>(from.second)] =
            on_goal ? '.' : ' ';
        char& cell = moved[static_cast<std::size_t>(to.first)][static_cast<std::size_t>(to.second)];
        cell = cell == '.' ? '+' : '@';
        moves.push_back(moved);
    }
    return moves;
}

// Within two rows or four columns of an inside cell, for the junk test
// to keep walls clear of what the level keeps.
bool near_inside(const std::vector<Cell>& inside, Cell cell) {
    for (const Cell& in : inside) {
        if (std::abs(in.first - cell.first) <= 1 && std::abs(in.second - cell.second) <= 2) return true;
    }
    return false;
}

// The map in a frame two rows deep and four columns wide (even, keeping
// Hexoban's and Trioban's layouts), with junk on cells outside: boxes,
// goals and spaces anywhere there, walls only where they touch no inside
// cell. Every row keeps a byte that is no space, so the map stays one.
Rows with_junk(const Rows& rows, int variant, std::mt19937& random) {
    Rows framed;
    const Rows grid = padded(rows);
    const std::size_t width = grid[0].size() + 8;
    framed.assign(2, std::string(width, ' '));
    for (const std::string& row : grid) framed.push_back("    " + row + "    ");
    framed.insert(framed.end(), 2, std::string(width, ' '));
    const std::vector<Cell> inside = reached(framed, variant, [](char c) { return c != '#'; });
    const char junk[] = "#$.*";
    for (std::size_t r = 0; r < framed.size(); ++r) {
        for (std::size_t c = 0; c < width; ++c) {
            const Cell cell{static_cast<long long>(r), static_cast<long long>(c)};
            if (framed[r][c] != ' ' || std::find(inside.begin(), inside.end(), cell) != inside.end()) continue;
            if (random() % 3 != 0) continue;
            const char byte = junk[random() % 4];
            if (byte == '#' && near_inside(inside, cell)) continue;
            framed[r][c] = byte;
        }
        // A row of spaces would end the map.
        if (framed[r].find_first_not_of(' ') == std::string::npos) framed[r][r % 2] = '$';
    }
    return framed;
}

struct TurnCase {
    const char* name;
    Rows rows;
    int variant;
};

void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

const std::vector<TurnCase>& turn_cases() {
    static const std::vector<TurnCase> cases = {
        {"room with boxes in the way",
         {" ####", " #  ###", "##$   #", "#  .@ #", "#######"},
         reference::kSokoban},
        // A pillar inside, a goal behind a box, the player on a goal.
        {"pillar and shut-off goal",
         {"#######", "#+ $ .#", "# # $ #", "#  ####", "####"},
         reference::kSokoban},
        {"ragged outside",
         {"  #####", "###   #", "#.$ # #", "#.$   ##", "#.$  @ #", "#########"},
         reference::kSokoban},
        {"hexagonal room",
         {"  # # # #", " # . $ @ #", "# . $     #", " # # # # #"},
         reference::kHexoban},
        {"hexagonal line", {" # # # #", "# @ $ . #", " # # # #"}, reference::kHexoban},
        {"triangles", {"  #", "#@$.#", " # #"}, reference::kTrioban},
        {"triangles, room to walk", {"  # #", " #$ .#", " #@  #", "  # #"}, reference::kTrioban},
    };
    return cases;
}

std::optional<cratewise_variant> chosen(int variant) {
    return static_cast<cratewise_variant>(variant);
}

std::vector<Rows> turns_of(const TurnCase& c) {
    if (c.variant == reference::kHexoban) return hexagonal_turns(c.rows);
    if (c.variant == reference::kTrioban) return triangle_turns(c.rows);
    return square_turns(c.rows);
}

class SameLevel : public ::testing::TestWithParam<TurnCase> {};

TEST_P(SameLevel, EveryTurnPlayerCellAndJunkKeepsTheIdentity) {
    const TurnCase& c = GetParam();
    const Identity base = identity_of(joined(c.rows), chosen(c.variant));
    ASSERT_FALSE(base.as_it_stands) << "the level must be closed";
    std::mt19937 random(7);
    std::set<std::string> texts;
    int checked = 0;
    for (const Rows& turn : turns_of(c)) {
        for (const Rows& moved : player_moves(turn, c.variant)) {
            texts.insert(joined(moved));
            EXPECT_EQ(identity_of(joined(moved), chosen(c.variant)), base) << joined(moved);
            const Rows junk = with_junk(moved, c.variant, random);
            EXPECT_EQ(identity_of(joined(junk), chosen(c.variant)), base) << joined(junk);
            ++checked;
        }
    }
    // The turns must differ from one another.
    EXPECT_GE(texts.size(), 2u);
    EXPECT_GE(checked, 2);
}

TEST_P(SameLevel, CanonicalTextIsItsOwnCanonicalText) {
    const TurnCase& c = GetParam();
    const std::string text = canonical_of(joined(c.rows), chosen(c.variant));
    EXPECT_EQ(canonical_of(text + "\n", chosen(c.variant)), text);
}

INSTANTIATE_TEST_SUITE_P(Maps, SameLevel, ::testing::ValuesIn(turn_cases()));

TEST(OtherLevel, AnyCellInsideChangesTheIdentity) {
    const Rows base = {"#######", "#@ $ .#", "# # $ #", "#   . #", "#######"};
    const std::vector<Rows> others = {
        {"#######", "#@$  .#", "# # $ #", "#   . #", "#######"},   // a box moved
        {"#######", "#@ $  #", "# # $ #", "#  .. #", "#######"},   // a goal moved
        {"#######", "#@ $ .#", "#   $ #", "#   . #", "#######"},   // the pillar taken away
        {"#######", "#@ $ .#", "# # $ #", "#   .##", "#######"},   // a wall put in
        {"#######", "#@ $ .#", "# # * #", "#     #", "#######"},   // a box on its goal
    };
    std::set<std::uint64_t> seen = {identity_of(joined(base)).value};
    for (const Rows& other : others) {
        EXPECT_TRUE(seen.insert(identity_of(joined(other)).value).second) << joined(other);
    }
}

TEST(OtherLevel, TriangleDirectionsAreNotMirroredAway) {
    // Turned upside down, a triangle pointing up would point down: that is
    // another level, so its identity differs.
    const Rows level = {"  #", "#@$.#", " # #"};
    const Rows upside_down = {" # #", "#@$.#", "  #"};
    EXPECT_NE(identity_of(joined(level), CRATEWISE_VARIANT_TRIOBAN),
              identity_of(joined(upside_down), CRATEWISE_VARIANT_TRIOBAN));
}

TEST(AsItStands, PuzzlesWithoutOneInsideKeepEveryCell) {
    // Without an inside nothing is blanked and the player is not moved, so
    // the junk and the player's cell tell the puzzles apart.
    const std::vector<std::pair<Rows, Rows>> pairs = {
        {{"####", "#$.#", "####"}, {"####  $", "#$.#", "####"}},             // no player
        {{"#####", "#@ @#", "#####"}, {"#####", "#@@ #", "#####"}},          // two players
        {{"####", "#@ .", "####"}, {"####", "# @.", "####"}},                // open
    };
    for (const auto& [one, other] : pairs) {
        const Identity a = identity_of(joined(one)), b = identity_of(joined(other));
        EXPECT_TRUE(a.as_it_stands);
        EXPECT_TRUE(b.as_it_stands);
        EXPECT_NE(a, b) << joined(one) << joined(other);
        // Still the same under a turn.
        EXPECT_EQ(identity_of(joined(quarter_turn(one))), a);
    }
}

TEST(AsItStands, AgreesWithTheProblems) {
    const std::vector<std::string> texts = {
        "#####\n#@$.#\n#####\n", "####\n#$.#\n####\n", "#####\n#@ @#\n#####\n",
        "####\n#@ .\n####\n", "####\n#@ -#\n#- .#\n#####\n",
    };
    constexpr std::uint32_t kNoInside =
        CRATEWISE_PROBLEM_NO_PLAYER | CRATEWISE_PROBLEM_MANY_PLAYERS | CRATEWISE_PROBLEM_OPEN;
    for (const std::string& text : texts) {
        const Collection set(text);
        EXPECT_EQ(set[0].identity().as_it_stands, (set[0].problems() & kNoInside) != 0) << text;
    }
}

// The problems and the identity share one walk, which a thread keeps for
// the last puzzle: whatever the order of the calls, and between two sets
// whose puzzles have the same indices, each answer is the puzzle's own.
// The maps take each way through the walk: closed, open only past a box,
// more players than one, none, solved, wider and taller than the rows of
// bits a narrow map is walked in.
struct SharedWalkCase {
    std::string text;
    std::uint32_t problems;  // by hand
};

std::vector<SharedWalkCase> shared_walk_cases() {
    std::string tall = "###\n#@#\n#$#\n#.#\n";
    for (int r = 0; r < 130; ++r) tall += "# #\n";
    tall += "###\n";
    const std::string wall(70, '#');
    return {
        {"#####\n#@$.#\n#####\n", 0},
        {"######\n#@$. \n######\n", CRATEWISE_PROBLEM_OPEN},
        {"#####\n#@ @#\n#####\n", CRATEWISE_PROBLEM_MANY_PLAYERS | CRATEWISE_PROBLEM_NO_BOX},
        {"####\n#$.#\n####\n", CRATEWISE_PROBLEM_NO_PLAYER},
        {"####\n#@*#\n####\n", CRATEWISE_PROBLEM_SOLVED},
        {"  #  \n#####\n#+$ #\n#####\n", 0},
        {wall + "\n#@$." + std::string(65, ' ') + "#\n" + wall + "\n", 0},
        {"#@$." + std::string(65, ' ') + "#\n" + wall + "\n", CRATEWISE_PROBLEM_OPEN},
        {tall, 0},
    };
}

reference::ModelCanonical model_canonical_of(const std::string& text) {
    std::vector<std::string_view> lines;
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        lines.push_back(rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
    const int variant =
        reference::model_variant(std::nullopt, reference::model_hex_layout(lines), std::nullopt);
    return reference::model_canonical(reference::model_grid(lines), variant);
}

TEST(SharedWalk, EveryOrderOfCallsGivesEachPuzzleItsOwn) {
    const std::vector<SharedWalkCase> cases = shared_walk_cases();
    std::string forward, backward;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        forward += "; " + std::to_string(i) + "\n" + cases[i].text + "\n";
        backward += "; " + std::to_string(i) + "\n" + cases[cases.size() - 1 - i].text + "\n";
    }
    const Collection first(forward), second(backward);
    ASSERT_EQ(first.size(), cases.size());
    ASSERT_EQ(second.size(), cases.size());
    enum class Ask { problems, identity, canonical };
    const std::vector<std::vector<Ask>> orders = {
        {Ask::problems, Ask::identity, Ask::canonical},
        {Ask::identity, Ask::problems, Ask::canonical},
        {Ask::canonical, Ask::problems, Ask::identity, Ask::problems},
    };
    for (const std::vector<Ask>& order : orders) {
        for (std::size_t k = 0; k < cases.size(); ++k) {
            // The same index of the other set between each two calls, and
            // in every other round none.
            for (const Collection* set : {&first, &second}) {
                const SharedWalkCase& c = set == &first ? cases[k] : cases[cases.size() - 1 - k];
                const reference::ModelCanonical model = model_canonical_of(c.text);
                for (const Ask ask : order) {
                    switch (ask) {
                        case Ask::problems:
                            EXPECT_EQ((*set)[k].problems(), c.problems) << c.text;
                            break;
                        case Ask::identity: {
                            const Identity identity = (*set)[k].identity();
                            EXPECT_EQ(identity.value, reference::model_fnv1a_64(model.text)) << c.text;
                            EXPECT_EQ(identity.as_it_stands, model.as_it_stands) << c.text;
                            break;
                        }
                        case Ask::canonical:
                            EXPECT_EQ((*set)[k].canonical(), model.text) << c.text;
                            break;
                    }
                    if (k % 2 == 1) (set == &first ? second : first)[k].problems();
                }
            }
        }
    }
}

// The lines of a text split at LF alone, a last line without one included.
std::vector<std::string_view> lf_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

// The scan paths this build and processor have: a narrow map's bytes are
// sorted the way the collection's path says (byte by byte, 16 or 32 at a
// time), and every way must give the same level.
const std::vector<cratewise_scan_path>& available_scan_paths() {
    static const std::vector<cratewise_scan_path> paths = [] {
        std::vector<cratewise_scan_path> found;
        for (const cratewise_scan_path path : {CRATEWISE_SCAN_SCALAR, CRATEWISE_SCAN_SSE2, CRATEWISE_SCAN_AVX2}) {
            cratewise_options* options = cratewise_options_new();
            if (cratewise_options_set_scan_path(options, path) == CRATEWISE_OK) found.push_back(path);
            cratewise_options_free(options);
        }
        return found;
    }();
    return paths;
}

// The one puzzle of text against the plain model of the grid of rows: its
// problems, its identity and the canonical text the identity is the hash of,
// read with each scan path there is. Puzzle 0 of `puzzles`.
void expect_the_models_level(const std::string& text, const std::vector<std::string_view>& rows,
                             std::size_t puzzles = 1) {
    const reference::ModelGrid grid = reference::model_grid(rows);
    const reference::ModelCanonical model = reference::model_canonical(grid, CRATEWISE_VARIANT_SOKOBAN);
    const std::uint32_t problems = reference::model_problems(grid, CRATEWISE_VARIANT_SOKOBAN);
    for (const cratewise_scan_path path : available_scan_paths()) {
        SCOPED_TRACE(cratewise_scan_path_name(path));
        Options options;
        options.scan_path(path);
        const Collection set(text, &options);
        ASSERT_EQ(set.size(), puzzles) << text;
        EXPECT_EQ(set[0].problems(), problems) << text;
        const Identity identity = set[0].identity();
        EXPECT_EQ(identity.value, reference::model_fnv1a_64(model.text)) << text;
        EXPECT_EQ(identity.as_it_stands, model.as_it_stands) << text;
        EXPECT_EQ(set[0].canonical(), model.text) << text;
    }
}

// Every path the processor can run is among those the levels are read with:
// none is skipped because the build left it out.
TEST(ReadingWays, EveryScanPathTheProcessorHasIsTried) {
    const std::vector<cratewise_scan_path>& paths = available_scan_paths();
    EXPECT_NE(std::find(paths.begin(), paths.end(), CRATEWISE_SCAN_SCALAR), paths.end());
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
    EXPECT_NE(std::find(paths.begin(), paths.end(), CRATEWISE_SCAN_SSE2), paths.end());
    if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "this processor has no AVX2";
    EXPECT_NE(std::find(paths.begin(), paths.end(), CRATEWISE_SCAN_AVX2), paths.end());
#endif
}

// A narrow Sokoban map is read one of several ways: straight from its text
// (rows of any length up to the width, across 16-byte parts, "-" and "_"
// floors, the last row ending the text with no line end), from a copy of
// its grid when it is taller than 64 rows or wider than 62 columns, and its
// turns read off its rows of bits (its grid as it stands when it has no
// inside: no player, several, or open walls), or off the grid when their
// cut is taller than a word. Each way agrees with the plain model, given
// the whole text and the text without its last line end.
std::string rows_of(std::size_t rows, const std::string& row) {
    std::string text;
    for (std::size_t r = 0; r < rows; ++r) text += row + "\n";
    return text;
}

TEST(ReadingWays, EachWayAgreesWithThePlainModel) {
    std::string tall = "#####\n#@$.#\n";
    for (int r = 0; r < 70; ++r) tall += "# $.#\n";
    tall += "#####\n";
    std::string tall_open = "####\n#@ #\n";
    for (int r = 0; r < 70; ++r) tall_open += "#$.#\n";
    tall_open += "#  \n";
    const std::string wide(62, '#');
    const std::string wider(63, '#');
    // 64 rows, the most read straight from the text, and 65.
    const std::string rows_64 = "####\n#@$#\n" + rows_of(61, "#. #") + "####\n";
    const std::string rows_65 = "####\n#@$#\n" + rows_of(62, "#. #") + "####\n";
    const std::vector<std::string> texts = {
        "#####\n#@$.#\n#####\n",
        // Rows of three lengths, the short ones filled with spaces.
        "  ####\n###  #\n#@ $ ####\n# .$.  #\n#    $ #\n########\n",
        "#--###\n#@_$.#\n#__###\n####\n",
        "#######\n#+$* $#\n#.    #\n#######\n",
        // A row across two 16-byte parts, and the whole width of a word.
        "####################\n#@ $  .      $   . #\n####################\n",
        wide + "\n#@$" + std::string(57, ' ') + ".#\n" + wide + "\n",
        // The player on the border: it walks off.
        "#@###\n# $.#\n#####\n",
        "#####\n#@$.#\n###  \n",
        "####\n#$.#\n####\n",
        "######\n#@$.@#\n######\n",
        tall,
        tall_open,
        // Rows of 16 and 32 bytes: the line end opens the next part.
        std::string(16, '#') + "\n#@ $." + std::string(10, ' ') + "#\n" + std::string(16, '#') + "\n",
        std::string(32, '#') + "\n#@ $." + std::string(26, ' ') + "#\n" + std::string(32, '#') + "\n",
        wider + "\n#@$" + std::string(58, ' ') + ".#\n" + wider + "\n",
        rows_64,
        rows_65,
        // No inside: cells outside the walls stay, players stand where they are.
        "  $ \n######\n#@$.@#\n#+ * #\n######\n  .\n",
        "#@#@#\n# $.#\n#####\n",
        "$ .\n####\n#@$.\n####\n",
        " * \n####\n#$.#\n####\n@\n",
        "#######\n#@ # @#\n#$.#$.#\n#######\n",
        "#######\n#@ #  #\n#$.#$.  \n#####@#\n",
    };
    for (const std::string& whole : texts) {
        for (const std::string& text : {whole, whole.substr(0, whole.size() - 1)}) {
            expect_the_models_level(text, lf_lines(text));
        }
    }
}

// The choice of the best of the eight turns read off rows of bits, and the
// winner's text: each map is given in all eight of its turns, so that each
// turn of it wins once, and each agrees with the plain model. The first
// rows are edges of walls alone for a closed map, and are ordered as
// numbers; a map as it stands may hold anything on its edges, which are
// then compared cell by cell. A turn whose rows are the cut's columns
// makes its bytes 8 columns at a time, so columns of 1, 8, 9 and 63 cells
// and the player beyond the first 8 are among them.
struct TurnChoiceCase {
    const char* name;
    Rows rows;
    std::size_t different_turns;  // how many of the eight texts differ
};

void PrintTo(const TurnChoiceCase& c, std::ostream* os) { *os << c.name; }

Rows room(std::size_t height, std::size_t width, const std::string& inside_row) {
    // A room of height rows of width cells, its first row inside starting
    // with inside_row.
    std::string inside(width, ' ');
    inside.front() = inside.back() = '#';
    Rows rows(height, inside);
    rows.front() = rows.back() = std::string(width, '#');
    std::copy(inside_row.begin(), inside_row.end(), rows[1].begin() + 1);
    return rows;
}

const std::vector<TurnChoiceCase>& turn_choice_cases() {
    static const std::vector<TurnChoiceCase> cases = {
        // No symmetry: each turn gives another text, so each wins in one.
        {"each turn wins once", {"######", "#@$ .#", "#  # #", "######"}, 8},
        // Every turn the same: the first rows tie, and so does every row
        // after them, until the rows run out.
        {"every turn ties", {"#####", "#.$.#", "#$@$#", "#.$.#", "#####"}, 1},
        // The first rows tie; the second rows tell them apart.
        {"ties on the first row", {"#####", "#@  #", "# $ #", "#  .#", "#####"}, 4},
        {"the player on a goal", {"######", "#+ $ #", "#  $.#", "######"}, 8},
        // As it stands: boxes, goals and players on the cut's edges.
        {"boxes and goals on the edges", {"$ .", "####", "#$.#", "####", " *@"}, 8},
        {"a column of one cell", {"@$.*@"}, 4},
        {"columns of 8 cells", room(8, 5, "@$."), 8},
        {"columns of 9 cells", room(9, 5, "@$."), 8},
        {"columns of 63 cells", room(63, 4, "@$"), 8},
        {"a cut of 64 rows", room(64, 4, "@$"), 8},
        // Rows of 8, 9 and 63 cells: the turns whose rows are columns
        // reach the second 8 columns, and the last of 63.
        {"rows of 9 cells", {"#########", "#.$    @#", "#########"}, 4},
        {"rows of 63 cells", room(3, 63, "@$" + std::string(58, ' ') + "."), 4},
        {"rows of 8 cells", room(4, 8, "$.  @ "), 8},
        // The player is placed at its walk's first cell, here below a row
        // of boxes that shuts it off from the goals: in the text's 10th
        // row, the 10th column of the turns whose rows are columns.
        {"the player beyond the first 8 columns",
         {"#####", "#.  #", "#  .#", "# . #", "#.  #", "#  .#", "# . #", "#.  #", "#  .#", "#$$$#",
          "# @ #", "#####"},
         8},
    };
    return cases;
}

class TurnChoice : public ::testing::TestWithParam<TurnChoiceCase> {};

TEST_P(TurnChoice, EachTurnAgreesWithThePlainModel) {
    const TurnChoiceCase& c = GetParam();
    std::set<std::string> texts;
    for (const Rows& turn : square_turns(c.rows)) {
        const std::string text = joined(turn);
        texts.insert(text);
        expect_the_models_level(text, lf_lines(text));
    }
    EXPECT_EQ(texts.size(), c.different_turns);
}

INSTANTIATE_TEST_SUITE_P(Maps, TurnChoice, ::testing::ValuesIn(turn_choice_cases()));

// The rows of a map read straight from its text end at LF, CR LF or a lone
// CR alike: each map gives what the plain model gives for its LF form.
TEST(ReadingWays, EveryLineEndGivesTheSameLevel) {
    const std::vector<std::string> maps = {
        "#####\n#@$.#\n#####\n",
        "  ####\n###  #\n#@ $ ####\n# .$.  #\n#    $ #\n########\n",
        std::string(16, '#') + "\n#@ $." + std::string(10, ' ') + "#\n" + std::string(16, '#') + "\n",
        "######\n#@$.@#\n######\n",
        "$ .\n####\n#@$.\n####\n",
    };
    for (const std::string& map : maps) {
        const std::vector<std::string_view> lines = lf_lines(map);
        for (const std::string_view line_end : {"\n", "\r\n", "\r"}) {
            std::string text;
            for (const std::string_view line : lines) text.append(line).append(line_end);
            for (const std::string& given : {text, text.substr(0, text.size() - line_end.size())}) {
                expect_the_models_level(given, lines);
            }
        }
    }
}

// A narrow map's bytes are sorted 16 or 32 at a time into words of 64 bits,
// and each row is cut out of those words where it starts: maps whose rows
// start and end at every place in a word (a row as wide as a word may be
// across two), whose CR LF is split between two parts or two words, whose
// last part is one byte to sixteen, with the text ending there or going on
// with a note or another map, whose boxes, goals and player are not this
// one's. Each in every line end, with and without its last one.
void expect_every_line_end(const std::string& map, const std::string& after = "", std::size_t puzzles = 1) {
    const std::vector<std::string_view> lines = lf_lines(map);
    for (const std::string_view line_end : {"\n", "\r\n", "\r"}) {
        std::string text;
        for (const std::string_view line : lines) text.append(line).append(line_end);
        for (const std::string& given : {text, text.substr(0, text.size() - line_end.size())}) {
            expect_the_models_level(given + after, lines, puzzles);
        }
    }
}

TEST(ReadingWays, RowsAtEveryPlaceInTheWordsAgreeWithThePlainModel) {
    const std::string wide(62, '#');
    const std::string wide_room = "#@$" + std::string(57, ' ') + ".#";
    for (const std::string top : {"", "#\n"}) {
        for (std::size_t first = 1; first <= 62; ++first) {
            const std::string map = top + std::string(first, '#') + "\n" + wide_room + "\n" + wide + "\n";
            expect_every_line_end(map);
            expect_every_line_end(map, "\n\nA note: $ . @ ~|\n");
            expect_every_line_end(map, "\n\n#@$.#\n#####\n", 2);
        }
    }
}

// The most bytes a map read straight from its text may have, 64 rows as
// wide as a word with CR LF, and boxes in one of the 16 lanes of every part
// of it (two of each 32), 256 of them: the boxes' counts must not wrap as a byte would. The
// goals are spread over other lanes, as many as the boxes.
TEST(ReadingWays, TheLargestMapCountsEveryBox) {
    std::string map;
    for (std::size_t r = 0; r < 64; ++r) {
        std::string row(62, '#');
        for (const std::size_t c : {0, 16, 32, 48}) row[c] = '$';
        for (const std::size_t c : {2, 20, 37, 55}) row[c + r % 2] = '.';
        if (r == 1) row[8] = '@';
        map += row + "\n";
    }
    expect_every_line_end(map);
}

// The walk of a map no taller than a word's rows, which fills the free
// walk outward from the player's row and then its pockets two rows at a
// time, takes the boxes beside it in one pass, and tells whether the walk
// leaves as it grows: each map against the plain model, and whether it is
// open, worked out by hand. Widths of up to 4, 16 and 62 columns spread a
// row in one, two and three steps; 63 and 64 rows are walked the tall way.
struct FillCase {
    const char* name;
    std::string text;
    bool open;
};

std::string corridor_rows(std::size_t rows) {
    return "####\n#@ #\n" + rows_of(rows - 4, "#  #") + "#$.#\n####\n";
}

std::vector<FillCase> fill_cases() {
    const std::string wide_wall(62, '#');
    const std::string wide_room = wide_wall + "\n#." + std::string(57, ' ') + "$@#\n#" +
                                  std::string(60, ' ') + "#\n" + wide_wall + "\n";
    return {
        {"narrow room", "####\n#@.#\n#$ #\n#  #\n####\n", false},
        {"room with pillars",
         "#########\n#   #   #\n# # # # #\n#  $@.  #\n# # # # #\n#       #\n#########\n", false},
        {"room wider than 16 columns, the player at its right end", wide_room, false},
        {"room 17 columns wide, the goal 15 cells left of the player",
         std::string(17, '#') + "\n#." + std::string(12, ' ') + "$@#\n" + std::string(17, '#') + "\n",
         false},
        {"corridor 9 wide, the box 4 cells left of the player", "#########\n#.$    @#\n#########\n",
         false},
        {"corridor 25 wide, the box 20 cells left of the player",
         std::string(25, '#') + "\n#.$" + std::string(20, ' ') + "@#\n" + std::string(25, '#') + "\n",
         false},
        {"corridors up and down, each a pocket of the one before",
         "#########\n#@#   #.#\n# # # # #\n# # #$# #\n#   #   #\n#########\n", false},
        {"spiral inward",
         "###########\n#@        #\n######### #\n#       # #\n# ##### # #\n# #.  # # #\n"
         "# ### # # #\n#   $   # #\n######### #\n#         #\n###########\n",
         false},
        {"pockets above and below the player's row",
         "#########\n# #   # #\n# # # # #\n#   #@  #\n## # # ##\n#  ## $.#\n#########\n", false},
        {"a box in the door to a second room, and one to a third",
         "#############\n#@  #   #   #\n#   $ . $ . #\n#   #   #   #\n#############\n", false},
        {"boxes in a row, the room beyond them reached through them",
         "##########\n#@ $$$ ..#\n#####  #.#\n    ######\n", false},
        {"a box walled in apart from the free walk",
         "#########\n#@ .#   #\n#   # $ #\n#########\n", false},
        {"the free walk reaches a space on the border", "######\n#@ .$#\n### ##\n", true},
        {"the walk leaves through a box to a border space", "######\n#@ $. \n######\n", true},
        {"the walk leaves through two boxes and a room to the border",
         "#######\n#@$$  #\n###   #\n  # .  \n  #####\n", true},
        {"the walk leaves through a box off the grid's top", " $ \n#@#\n#.#\n###\n", true},
        {"the walk leaves through a box off the grid's right",
         "####\n#@$.\n####\n", true},
        {"two players, their walk closed", "#######\n#@ $ @#\n#  .  #\n#######\n", false},
        {"two players, one walk leaving through a box", "#######\n#@ #@$ \n# .#. #\n#######\n", true},
        {"62 rows, a corridor to its far end", corridor_rows(62), false},
        {"63 rows, a corridor to its far end", corridor_rows(63), false},
        {"64 rows, a corridor to its far end", corridor_rows(64), false},
        {"62 rows, leaving through a box at the bottom",
         "####\n#@ #\n" + rows_of(58, "#  #") + "#.$#\n## #\n", true},
    };
}

TEST(WalkFills, EachMapAgreesWithThePlainModel) {
    for (const FillCase& c : fill_cases()) {
        SCOPED_TRACE(c.name);
        const Collection set(c.text);
        ASSERT_EQ(set.size(), 1u);
        EXPECT_EQ((set[0].problems() & CRATEWISE_PROBLEM_OPEN) != 0, c.open);
        expect_the_models_level(c.text, lf_lines(c.text));
    }
}

// ---- The C calls ---------------------------------------------------------

TEST(CanonicalCall, CopiesAsEveryBufferIs) {
    const std::string text = "#####\n#@$.#\n#####\n";
    const std::string expected = "###\n#.#\n#$#\n#@#\n###";
    const Collection set(text);
    std::size_t length = 0;
    EXPECT_EQ(cratewise_puzzle_canonical(set.get(), 0, nullptr, 0, &length),
              CRATEWISE_ERROR_BUFFER_TOO_SMALL);
    EXPECT_EQ(length, expected.size());
    std::string buffer(expected.size() + 1, 'x');
    length = 0;
    EXPECT_EQ(cratewise_puzzle_canonical(set.get(), 0, buffer.data(), expected.size(), &length),
              CRATEWISE_ERROR_BUFFER_TOO_SMALL);
    EXPECT_EQ(buffer, std::string(expected.size() + 1, 'x'));  // nothing written
    EXPECT_EQ(cratewise_puzzle_canonical(set.get(), 0, buffer.data(), buffer.size(), &length),
              CRATEWISE_OK);
    EXPECT_EQ(length, expected.size());
    EXPECT_EQ(buffer, expected + '\0');
}

TEST(CanonicalCall, RefusesBadArguments) {
    const Collection set("#####\n#@$.#\n#####\n");
    char buffer[64];
    std::size_t length = 77;
    EXPECT_EQ(cratewise_puzzle_canonical(set.get(), 1, buffer, sizeof buffer, &length),
              CRATEWISE_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(cratewise_puzzle_canonical(nullptr, 0, buffer, sizeof buffer, &length),
              CRATEWISE_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(cratewise_puzzle_canonical(set.get(), 0, nullptr, 4, &length),
              CRATEWISE_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(length, 77u);
    EXPECT_EQ(cratewise_puzzle_canonical(set.get(), 0, buffer, sizeof buffer, nullptr),
              CRATEWISE_ERROR_INVALID_ARGUMENT);
}

TEST(IdentityCall, RefusesBadArgumentsAndTakesNoFlag) {
    const Collection set("#####\n#@$.#\n#####\n");
    std::uint64_t identity = 5;
    int as_it_stands = 9;
    EXPECT_EQ(cratewise_puzzle_identity(set.get(), 1, &identity, &as_it_stands),
              CRATEWISE_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(cratewise_puzzle_identity(nullptr, 0, &identity, &as_it_stands),
              CRATEWISE_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(cratewise_puzzle_identity(set.get(), 0, nullptr, &as_it_stands),
              CRATEWISE_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(identity, 5u);
    EXPECT_EQ(as_it_stands, 9);
    EXPECT_EQ(cratewise_puzzle_identity(set.get(), 0, &identity, nullptr), CRATEWISE_OK);
    EXPECT_EQ(identity, reference::model_fnv1a_64("###\n#.#\n#$#\n#@#\n###"));
    EXPECT_EQ(cratewise_puzzle_identity(set.get(), 0, &identity, &as_it_stands), CRATEWISE_OK);
    EXPECT_EQ(as_it_stands, 0);
}

TEST(IdentityCall, EachPuzzleOfASetHasItsOwn) {
    // The thread keeps the last text it worked out; asking for puzzles in
    // turn, back and forth, must never give one puzzle another's.
    const std::string text =
        "; 1\n#####\n#@$.#\n#####\n\n; 2\n####\n#$.#\n####\n\n; 3\n#######\n#@ $ .#\n#######\n";
    const Collection set(text);
    ASSERT_EQ(set.size(), 3u);
    const std::vector<std::string> expected = {"###\n#.#\n#$#\n#@#\n###", "###\n#$#\n#.#\n###",
                                               "###\n#.#\n# #\n#$#\n#@#\n# #\n###"};
    for (std::size_t k : {0, 1, 2, 1, 0, 2, 2}) {
        EXPECT_EQ(set[k].canonical(), expected[k]);
        EXPECT_EQ(set[k].identity().value, reference::model_fnv1a_64(expected[k]));
    }
    const Collection same(text);
    EXPECT_EQ(same[2].canonical(), expected[2]);
}

}  // namespace
}  // namespace cratewise
