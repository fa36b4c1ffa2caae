// SPDX-License-Identifier: MIT
// How the collector's commands read their files: each command reads many
// files into one buffer, and a file's size is taken from the open file, so
// a file that grew or shrank since, a pipe, an empty file and files of
// different sizes one after another must each give what the file holds.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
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

// The README's example set, and the two files its split writes.
constexpr char kSet[] =
    "My Set\nby A. Writer\n\n"
    "; 1\n#####\n#@$.#\n#####\n\n"
    "; 2\n######\n#@ $.#\n######\nComment: a longer one\n";
constexpr char kFirst[] = "My Set\nby A. Writer\n\n; 1\n#####\n#@$.#\n#####\n";
constexpr char kSecond[] =
    "My Set\nby A. Writer\n\n; 2\n######\n#@ $.#\n######\nComment: a longer one\n";
// Much longer than the set: its first puzzle again, then others, each
// wider than the one before. kOthers of them.
constexpr int kOthers = 200;
std::string other_row(int k) {
    return "#@ $" + std::string(static_cast<std::size_t>(k), ' ') + ".#";
}
std::string long_set() {
    std::string set = "; 1 again\n#####\n#@$.#\n#####\n";
    for (int k = 1; k <= kOthers; ++k) {
        const std::string wall(static_cast<std::size_t>(k) + 6, '#');
        set += "\n; other\n" + wall + "\n" + other_row(k) + "\n" + wall + "\n";
    }
    return set;
}

const std::string kFirstIdentity = model_identity({"#####", "#@$.#", "#####"});
const std::string kSecondIdentity = model_identity({"######", "#@ $.#", "######"});

constexpr char kHeaderRow[] =
    "file\tnumber\tname\ttitle\tauthor\twidth\theight\tboxes\tgoals\tvariant\tproblems\t"
    "identity\n";

std::string set_rows(const std::string& file) {
    const std::string stem = file.substr(0, file.find('.'));
    return file + "\t1\t" + stem + "_1.xsb\t1\t\t5\t3\t1\t1\tSokoban\t\t" + kFirstIdentity + "\n" +
           file + "\t2\t" + stem + "_2.xsb\t2\t\t6\t3\t1\t1\tSokoban\t\t" + kSecondIdentity + "\n";
}

std::string long_rows() {
    std::string rows =
        "long.txt\t1\tlong_001.xsb\t1 again\t\t5\t3\t1\t1\tSokoban\t\t" + kFirstIdentity + "\n";
    for (int k = 1; k <= kOthers; ++k) {
        char number[4];
        std::snprintf(number, sizeof number, "%03d", k + 1);
        const std::string wall(static_cast<std::size_t>(k) + 6, '#');
        const std::string row = other_row(k);
        rows += "long.txt\t" + std::to_string(k + 1) + "\tlong_" + number + ".xsb\tother\t\t" +
                std::to_string(k + 6) + "\t3\t1\t1\tSokoban\t\t" +
                model_identity({wall, row, wall}) + "\n";
    }
    return rows;
}

void write_files(const ScratchDir& dir) {
    write_file(dir / "levels.txt", kSet);
    write_file(dir / "levels_1.xsb", kFirst);
    write_file(dir / "levels_2.xsb", kSecond);
    write_file(dir / "long.txt", long_set());
    write_file(dir / "empty.txt", "");
    // Two lines of its own: CR LF, and a puzzle with no player.
    write_file(dir / "bad.txt", "Bad\r\n\r\n; Lost\r\n#####\r\n# $.#\r\n#####\r\n");
}

using Case = RunCase;

// The same runs with each file's size said to be 1 byte, or 40 (less than
// any of them holds): each is read on to its end all the same. Said to be
// larger than it is, the file is cut, and refused as such.
TEST(CommandInput, FilesThatGrewOrShrankSinceTheirSizeWasTaken) {
    if (!can_inject_faults()) GTEST_SKIP() << "needs LD_PRELOAD in a native run";
    const ScratchDir dir;
    write_files(dir);
    const std::string dup_group =
        kFirstIdentity + "\nlevels.txt:5: puzzle 1 \"1\"\nlong.txt:2: puzzle 1 \"1 again\"\n";
    const std::vector<Case> grew = {
        {"list", {"--list", "levels.txt"}, kHeaderRow + set_rows("levels.txt"), "", 0},
        {"join", {"--join", "levels_1.xsb", "levels_2.xsb"}, kSet, "", 0},
        {"duplicates", {"--duplicates", "levels.txt", "long.txt"}, dup_group, "", 1},
        {"check", {"--check", "long.txt", "levels.txt"}, "", "", 0},
    };
    for (const char* size : {"1", "40"}) {
        for (const Case& c : grew) {
            SCOPED_TRACE(std::string(c.name) + " with a size of " + size);
            expect_run(run_tool(dir.path(), c.args, with_faults({{"CRATEWISE_STAT_SIZE", size}})),
                       c.out, c.err, c.status);
        }
    }
    const std::string cut = "fread(levels.txt,100000)";
    const std::vector<Case> shrank = {
        {"list", {"--list", "levels.txt"}, kHeaderRow, call_failure(cut, 0), 1},
        {"join",
         {"--join", "levels_1.xsb", "levels_2.xsb"},
         "",
         call_failure("fread(levels_1.xsb,100000)", 0),
         1},
        {"duplicates",
         {"--duplicates", "levels.txt", "long.txt"},
         "",
         call_failure(cut, 0) + call_failure("fread(long.txt,100000)", 0),
         1},
        {"check", {"--check", "levels.txt"}, "", call_failure(cut, 0), 1},
    };
    for (const Case& c : shrank) {
        SCOPED_TRACE(std::string(c.name) + " of a file that shrank");
        expect_run(run_tool(dir.path(), c.args, with_faults({{"CRATEWISE_STAT_SIZE", "100000"}})),
                   c.out, c.err, c.status);
    }
}

// One buffer holds each file in turn: a short file after a long one holds
// none of the long one's bytes, and an empty one none at all.
TEST(CommandInput, LongShortAndEmptyFilesOneAfterAnother) {
    const ScratchDir dir;
    write_files(dir);
    const std::vector<Case> cases = {
        {"list",
         {"--list", "long.txt", "levels.txt", "empty.txt", "levels.txt"},
         kHeaderRow + long_rows() + set_rows("levels.txt") + set_rows("levels.txt"),
         "",
         0},
        {"duplicates",
         {"--duplicates", "long.txt", "levels_1.xsb", "empty.txt", "levels_2.xsb"},
         kFirstIdentity + "\nlong.txt:2: puzzle 1 \"1 again\"\nlevels_1.xsb:5: puzzle 1 \"1\"\n",
         "",
         1},
        {"check",
         {"--check", "long.txt", "bad.txt", "empty.txt", "bad.txt"},
         "bad.txt:4: puzzle 1 \"Lost\": no player\nbad.txt:4: puzzle 1 \"Lost\": no player\n",
         "",
         1},
        {"join",
         {"--join", "empty.txt", "levels_1.xsb", "levels_2.xsb"},
         "",
         "Cratewise: --join: empty.txt cannot be joined: the split of the joined set would not "
         "give it back as it is.\n",
         EINVAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_run(run_tool(dir.path(), c.args), c.out, c.err, c.status);
    }
}

// A pipe's length shows only at its end: joined with files, listed beside
// them, it gives what a file of the same bytes gives.
TEST(CommandInput, APipeAmongFiles) {
    if (testing_windows_build()) GTEST_SKIP() << "no /dev/stdin";
    const ScratchDir dir;
    write_files(dir);
    const std::string second = kSecond;
    const std::string set = kSet;
    ToolOptions options;
    options.input = &second;
    const ToolRun join = run_tool(dir.path(), {"--join", "levels_1.xsb", "/dev/stdin"}, options);
    EXPECT_EQ(join.out, kSet);
    EXPECT_EQ(join.err, "");
    EXPECT_EQ(join.status, 0);

    options.input = &set;
    const ToolRun list = run_tool(dir.path(), {"--list", "long.txt", "/dev/stdin"}, options);
    const std::string stdin_rows =
        "/dev/stdin\t1\tstdin_1.xsb\t1\t\t5\t3\t1\t1\tSokoban\t\t" + kFirstIdentity +
        "\n/dev/stdin\t2\tstdin_2.xsb\t2\t\t6\t3\t1\t1\t" + "Sokoban\t\t" + kSecondIdentity + "\n";
    EXPECT_EQ(list.out, kHeaderRow + long_rows() + stdin_rows);
    EXPECT_EQ(list.err, "");
    EXPECT_EQ(list.status, 0);
}

}  // namespace
}  // namespace cratewise::e2e
