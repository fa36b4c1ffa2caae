// SPDX-License-Identifier: MIT
// cratewise --duplicates: the groups of puzzles that are one level, across
// files given by name and folders walked, against groups written by hand.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/expect_run.h"
#include "tests/e2e/model_identity.h"
#include "tests/e2e/scratch_dir.h"
#include "tests/e2e/tool_runner.h"
#include "testing/models/identity_model.h"

namespace cratewise::e2e {
namespace {

namespace fs = std::filesystem;

// The level the sets turn and mirror, and its near miss: one cell inside
// made a wall. A map without a player is taken as it stands, and matches
// its mirror image.
const std::string kLevel = model_identity({"#######", "#@ $  #", "#  #. #", "#######"});
const std::string kNearMiss = model_identity({"#######", "#@ $  #", "#  #.##", "#######"});
const std::string kNoPlayer = model_identity({"#####", "#.$ #", "#####"});
const std::string kLonely = model_identity({"######", "#@ $.#", "#    #", "######"});

// The two groups of sets/first.txt's puzzles read beside another copy of
// them, as --duplicates writes them: the level Origin's, then Lonely's, each
// its identity over its members' lines (given here), a blank line between.
std::string level_and_lonely(const std::string& level_members, const std::string& lonely_members) {
    return kLevel + "\n" + level_members + "\n" + kLonely + "\n" + lonely_members;
}

// Folder order is byte order: "Extra.TXT" before "first.txt", and the
// sub-folder's file where "sub" falls. The picture and the hidden file hold
// the level too, and must not be read.
void write_sets(const ScratchDir& dir) {
    fs::create_directories(dir / "sets/sub");
    write_file(dir / "sets/Extra.TXT",
               "; Open A\n"
               "#####\n"
               "#.$ #\n"
               "#####\n"
               "\n"
               "; Near\n"
               "#######\n"
               "#@ $  #\n"
               "#  #.##\n"
               "#######\n");
    const std::string first =
        "Collection\n"
        "\n"
        "; Origin\n"
        "#######\n"
        "#@ $  #\n"
        "#  #. #\n"
        "#######\n"
        "\n"
        "; Lonely\n"
        "######\n"
        "#@ $.#\n"
        "#    #\n"
        "######\n";
    write_file(dir / "sets/first.txt", first);
    write_file(dir / "sets/skip.png", first);
    write_file(dir / "sets/.hidden.txt", first);
    // The level turned a quarter, CR LF lines; the map without a player
    // mirrored, and without a title.
    write_file(dir / "sets/sub/second.sok",
               "Turned\r\n"
               "\r\n"
               "; Quarter\r\n"
               "####\r\n"
               "# @#\r\n"
               "#  #\r\n"
               "##$#\r\n"
               "#. #\r\n"
               "#  #\r\n"
               "####\r\n"
               "\r\n"
               "#####\r\n"
               "# $.#\r\n"
               "#####\r\n");
    // The level mirrored; the lonely one with its player elsewhere.
    write_file(dir / "sets/third.xsb",
               "Title: Mirror\n"
               "#######\n"
               "#  $ @#\n"
               "# .#  #\n"
               "#######\n"
               "\n"
               "Title: Moved\n"
               "######\n"
               "#  $.#\n"
               "#   @#\n"
               "######\n");
    // Named directly, so read whatever its extension; a title with quotes,
    // escaped as in C.
    write_file(dir / "loose.lvl",
               "; Near \"copy\"\n"
               "#######\n"
               "#@ $  #\n"
               "#  #.##\n"
               "#######\n"
               "\n"
               "; Origin copy\n"
               "#######\n"
               "#@ $  #\n"
               "#  #. #\n"
               "#######\n");
}

using Case = RunCase;

TEST(DuplicatesCommand, GroupsAcrossFilesAndFolders) {
    const std::vector<Case> cases = {
        {"a folder walked, then a file",
         {"--duplicates", "sets", "loose.lvl"},
         kNoPlayer + "\n"
                     "sets/Extra.TXT:2: puzzle 1 \"Open A\"\n"
                     "sets/sub/second.sok:12: puzzle 2\n"
                     "\n" +
             kNearMiss + "\n"
                         "sets/Extra.TXT:7: puzzle 2 \"Near\"\n"
                         "loose.lvl:2: puzzle 1 \"Near \\\"copy\\\"\"\n"
                         "\n" +
             kLevel + "\n"
                      "sets/first.txt:4: puzzle 1 \"Origin\"\n"
                      "sets/sub/second.sok:4: puzzle 1 \"Quarter\"\n"
                      "sets/third.xsb:2: puzzle 1 \"Mirror\"\n"
                      "loose.lvl:8: puzzle 2 \"Origin copy\"\n"
                      "\n" +
             kLonely + "\n"
                       "sets/first.txt:10: puzzle 2 \"Lonely\"\n"
                       "sets/third.xsb:8: puzzle 2 \"Moved\"\n",
         "", 1},
        {"a file first, then a folder named with a slash",
         {"-DUPLICATES", "loose.lvl", "sets/sub/"},
         kLevel + "\n"
                  "loose.lvl:8: puzzle 2 \"Origin copy\"\n"
                  "sets/sub/second.sok:4: puzzle 1 \"Quarter\"\n",
         "", 1},
        {"the near miss is no duplicate", {"--duplicates", "sets/Extra.TXT", "sets/first.txt"}, "",
         "", 0},
        {"a file that cannot be read",
         {"--duplicates", "missing.txt", "sets/third.xsb", "loose.lvl"},
         kLevel + "\n"
                  "sets/third.xsb:2: puzzle 1 \"Mirror\"\n"
                  "loose.lvl:8: puzzle 2 \"Origin copy\"\n",
         call_failure("stat(missing.txt)", ENOENT), ENOENT},
        {"no puzzle at all", {"--duplicates", "sets/sub/empty"}, "", "", 0},
    };
    ScratchDir dir;
    write_sets(dir);
    fs::create_directories(dir / "sets/sub/empty");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_run(run_tool(dir.path(), c.args), c.out, c.err, c.status);
    }
}

// A pipe cannot be read twice, so its titles are the ones kept in memory.
TEST(DuplicatesCommand, TitlesOfAPipe) {
    if (testing_windows_build()) GTEST_SKIP() << "no /dev/stdin";
    ScratchDir dir;
    write_sets(dir);
    const std::string first = read_file(dir / "sets/first.txt");
    ToolOptions options;
    options.input = &first;
    expect_run(run_tool(dir.path(), {"--duplicates", "/dev/stdin", "sets/third.xsb"}, options),
               level_and_lonely("/dev/stdin:4: puzzle 1 \"Origin\"\n"
                                "sets/third.xsb:2: puzzle 1 \"Mirror\"\n",
                                "/dev/stdin:10: puzzle 2 \"Lonely\"\n"
                                "sets/third.xsb:8: puzzle 2 \"Moved\"\n"),
               "", 1);
}

// A set of `count` puzzles titled "P1" on, puzzle i's map rows_of(i), each
// five lines from the one before when its map has three rows, and the
// output --duplicates gives for it as file `name`: the groups by the
// model's identity, in the order of their first members.
struct ManyPuzzles {
    std::string set, expected;
};
ManyPuzzles many_puzzles(const std::string& name, int count,
                         const std::function<std::vector<std::string>(int)>& rows_of) {
    struct Group {
        std::string identity;
        std::string members;
    };
    std::vector<Group> groups;
    std::map<std::string, std::size_t> group_of_identity;
    std::map<std::vector<std::string>, std::string> identity_of_rows;
    ManyPuzzles many{"Many\n\n", ""};
    std::size_t line = 3;
    for (int i = 1; i <= count; ++i) {
        const std::vector<std::string> rows = rows_of(i);
        auto known = identity_of_rows.find(rows);
        if (known == identity_of_rows.end()) {
            known = identity_of_rows
                        .emplace(rows, model_identity(std::vector<std::string_view>(rows.begin(), rows.end())))
                        .first;
        }
        const auto [at, added] = group_of_identity.emplace(known->second, groups.size());
        if (added) groups.push_back({known->second, ""});
        groups[at->second].members += name + ":" + std::to_string(line + 1) + ": puzzle " +
                                      std::to_string(i) + " \"P" + std::to_string(i) + "\"\n";
        many.set += "; P" + std::to_string(i) + "\n";
        for (const std::string& row : rows) many.set += row + "\n";
        many.set += "\n";
        line += rows.size() + 2;
    }
    for (const Group& group : groups) {
        if (!many.expected.empty()) many.expected += "\n";
        many.expected += group.identity + "\n" + group.members;
    }
    return many;
}

// More puzzles than the identities worked out ahead of their marking can
// hold at once: each must still be marked with its own. Fourteen levels
// (floor 0 to 6 wide, with or without a box) in turn.
TEST(DuplicatesCommand, ManyPuzzlesKeepTheirIdentities) {
    const ManyPuzzles many = many_puzzles("many.txt", 20000, [](int i) {
        const int floor = i % 7;
        const bool boxless = i % 10 == 0;
        const std::string wall(static_cast<std::size_t>(floor) + 5, '#');
        const std::string middle = "#@" + std::string(static_cast<std::size_t>(floor), ' ') +
                                   (boxless ? " " : "$") + ".#";
        return std::vector<std::string>{wall, middle, wall};
    });
    const ToolRun run = run_on_file("many.txt", many.set, {"--duplicates", "many.txt"});
    EXPECT_EQ(run.out, many.expected);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 1);
}

// Maps wider than a row of bits, walked on a copy of their grid: each
// thread's walk then holds memory of its own, which it must give back
// cleanly as the thread ends, however many threads a run starts. A fault
// there shows on some runs only, so the set is worked several times.
TEST(DuplicatesCommand, WideMapsOnManyThreadsRunAfterRun) {
    const ManyPuzzles many = many_puzzles("wide.txt", 12000, [](int i) {
        const std::size_t floor = 60 + static_cast<std::size_t>(i % 5);
        const bool two_players = i % 3 == 0;
        const std::string wall(floor + 5, '#');
        const std::string middle =
            "#@" + std::string(floor - 1, ' ') + (two_players ? "@" : " ") + "$.#";
        return std::vector<std::string>{wall, middle, wall};
    });
    ScratchDir dir;
    write_file(dir / "wide.txt", many.set);
    for (int run_number = 1; run_number <= 8; ++run_number) {
        SCOPED_TRACE("run " + std::to_string(run_number));
        const ToolRun run = run_tool(dir.path(), {"--duplicates", "wide.txt"});
        ASSERT_EQ(run.status, 1);
        ASSERT_EQ(run.err, "");
        ASSERT_EQ(run.out, many.expected);
    }
}

// A link to a file is read as the file; a link to a folder is not walked,
// or this one, to the folder it is in, would be walked without end.
TEST(DuplicatesCommand, LinksInAFolder) {
    if (testing_windows_build()) GTEST_SKIP() << "links need rights on Windows";
    ScratchDir dir;
    write_sets(dir);
    fs::create_directories(dir / "links");
    fs::copy_file(dir / "sets/first.txt", dir / "links/a.txt");
    fs::create_symlink("a.txt", dir / "links/b.txt");
    fs::create_directory_symlink(".", dir / "links/c.txt");
    fs::create_directory_symlink(".", dir / "links/loop");
    expect_run(run_tool(dir.path(), {"--duplicates", "links"}),
               level_and_lonely("links/a.txt:4: puzzle 1 \"Origin\"\n"
                                "links/b.txt:4: puzzle 1 \"Origin\"\n",
                                "links/a.txt:10: puzzle 2 \"Lonely\"\n"
                                "links/b.txt:10: puzzle 2 \"Lonely\"\n"),
               "", 1);
}

constexpr char kUsage[] =
    "Usage: cratewise --duplicates PATH...\n"
    "Finds the puzzles that are one level, turned, mirrored, with the player\n"
    "elsewhere in the area it walks, or with other walls outside (the same\n"
    "identity, as --list shows it), across every file given and every\n"
    "collection file under every folder given. A folder is walked with its\n"
    "sub-folders, each in byte order of the names; in it, only files ending in\n"
    ".txt .sok .xsb .hsb .tsb .data (any case) are read, and names beginning\n"
    "with \".\" are passed over. A file given by name is read whatever its name.\n"
    "\n"
    "Writes one paragraph for each group of two or more, groups apart by a\n"
    "blank line, in the order of their first members: the identity (16 hex\n"
    "digits), then a line FILE:LINE: puzzle N \"TITLE\" for each member in the\n"
    "order read (LINE: of the map's first row; no \"TITLE\" for a puzzle without\n"
    "one). A map with no player, several, or open walls takes part with the\n"
    "identity of its grid as it stands, which only its turns and mirror images\n"
    "share.\n"
    "\n"
    "  --help, -h  this text\n"
    "  --          ends the options: every later argument is a PATH\n"
    "\n"
    "Exit status: the error number of the first file or folder that could not\n"
    "be read (the groups among the others are still written); else 1 when any\n"
    "group was found, 0 when none.\n";

TEST(DuplicatesCommand, HelpAndWrongArguments) {
    const std::vector<Case> cases = {
        {"help", {"--duplicates", "--help"}, kUsage, "", 0},
        {"help among paths", {"/duplicates", "sets", "-h"}, kUsage, "", 0},
        {"no path", {"--duplicates"}, "", kUsage, EINVAL},
        {"an unknown option",
         {"--duplicates", "--fast", "sets"},
         "",
         "Cratewise: --duplicates: unknown option '--fast'; see cratewise --duplicates --help.\n",
         EINVAL},
        {"a path after --, however it looks",
         {"--duplicates", "--", "--help"},
         "",
         call_failure("stat(--help)", ENOENT),
         ENOENT},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_run(run_tool(dir.path(), c.args), c.out, c.err, c.status);
    }
}

}  // namespace
}  // namespace cratewise::e2e
