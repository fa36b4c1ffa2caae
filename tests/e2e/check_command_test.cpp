// SPDX-License-Identifier: MIT
// cratewise --check: a line for each problem of each puzzle, in the form
// compilers use, against lines written by hand.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/scratch_dir.h"
#include "tests/e2e/tool_runner.h"

namespace cratewise::e2e {
namespace {

// One puzzle for each problem and it alone, each with its map's first line
// counted by hand. Puzzle 3's title needs C's escapes; puzzle 4 has CR LF
// line ends, puzzle 6 lone CRs, which count as one line end each; puzzle 5
// has no title.
constexpr char kOneOfEach[] =
    "Problems\n"                         // 1
    "\n"                                 // 2
    "; No player\n"                      // 3
    "#####\n"                            // 4
    "# $.#\n"                            // 5
    "#####\n"                            // 6
    "\n"                                 // 7
    "; Many\n"                           // 8
    "######\n"                           // 9
    "#@@$.#\n"                           // 10
    "######\n"                           // 11
    "\n"                                 // 12
    "Title: say \"hi\"\\ and\ttab\x01\n"  // 13
    "####\n"                             // 14
    "#@ #\n"                             // 15
    "####\n"                             // 16
    "\n"                                 // 17
    "; Mismatch\r\n"                     // 18
    "######\r\n"                         // 19
    "#@$..#\r\n"                         // 20
    "######\r\n"                         // 21
    "\r\n"                               // 22
    "#####\n"                            // 23
    "#@$.\n"                             // 24
    "#####\n"                            // 25
    "\n"                                 // 26
    "; Solved\r"                         // 27
    "####\r"                             // 28
    "#@*#\r"                             // 29
    "####\r";                            // 30

constexpr char kOneOfEachProblems[] =
    "p.txt:4: puzzle 1 \"No player\": no player\n"
    "p.txt:9: puzzle 2 \"Many\": more than one player\n"
    "p.txt:14: puzzle 3 \"say \\\"hi\\\"\\\\ and\\ttab\\001\": no box\n"
    "p.txt:19: puzzle 4 \"Mismatch\": boxes and goals differ in number\n"
    "p.txt:23: puzzle 5: the walls do not close the level\n"
    "p.txt:28: puzzle 6 \"Solved\": already solved\n";

constexpr char kSound[] =
    "; 1\n"
    "#####\n"
    "#@$.#\n"
    "#####\n"
    "\n"
    "; 2\n"
    "######\n"
    "#@$ .#\n"
    "######\n";

TEST(CheckCommand, EachProblemOnItsLine) {
    ScratchDir dir;
    write_file(dir / "p.txt", kOneOfEach);
    const ToolRun run = run_tool(dir.path(), {"--check", "p.txt"});
    EXPECT_EQ(run.out, kOneOfEachProblems);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 1);
}

TEST(CheckCommand, SoundSetsSayNothing) {
    ScratchDir dir;
    write_file(dir / "sound.txt", kSound);
    write_file(dir / "one.txt", "; Lone\n#####\n#@$.#\n#####\n");
    write_file(dir / "empty.txt", "");
    const ToolRun run = run_tool(dir.path(), {"-CHECK", "sound.txt", "one.txt", "empty.txt"});
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
}

// Several problems of one puzzle come in the library's order of them, each
// with the whole location; files come in the order given.
TEST(CheckCommand, ManyProblemsAndManyFiles) {
    ScratchDir dir;
    write_file(dir / "sound.txt", kSound);
    write_file(dir / "p.txt", kOneOfEach);
    write_file(dir / "worst.txt", "\n\n; All\n#####\n#@@*.\n#####\n");
    const ToolRun run = run_tool(dir.path(), {"--check", "worst.txt", "sound.txt", "p.txt"});
    EXPECT_EQ(run.out, std::string("worst.txt:4: puzzle 1 \"All\": more than one player\n"
                                   "worst.txt:4: puzzle 1 \"All\": boxes and goals differ in number\n"
                                   "worst.txt:4: puzzle 1 \"All\": the walls do not close the level\n"
                                   "worst.txt:4: puzzle 1 \"All\": already solved\n") +
                           kOneOfEachProblems);
    EXPECT_EQ(run.status, 1);

    // An empty title is a title still: the library gives it.
    write_file(dir / "blank.txt", "Title:\n####\n#@ #\n####\n");
    const ToolRun blank = run_tool(dir.path(), {"--check", "blank.txt"});
    EXPECT_EQ(blank.out, "blank.txt:2: puzzle 1 \"\": no box\n");
    EXPECT_EQ(blank.status, 1);
}

// Enough puzzles to be checked in many batches at once: the lines must
// still come in the set's order, each with its own line number.
TEST(CheckCommand, ManyPuzzlesKeepTheirOrder) {
    constexpr int kPuzzles = 10000;
    std::string set = "Many\n\n";
    std::string expected;
    int line = 3;  // of the next puzzle's title
    for (int i = 1; i <= kPuzzles; ++i) {
        const bool boxless = i % 10 == 0;
        const int rows = 3 + i % 4;
        set += "; P" + std::to_string(i) + "\n#####\n";
        for (int row = 2; row < rows; ++row) set += row == 2 ? (boxless ? "#@ .#\n" : "#@$.#\n") : "#   #\n";
        set += "#####\n\n";
        if (boxless) {
            const std::string where =
                "many.txt:" + std::to_string(line + 1) + ": puzzle " + std::to_string(i) + " \"P" +
                std::to_string(i) + "\": ";
            expected += where + "no box\n" + where + "boxes and goals differ in number\n";
        }
        line += 1 + rows + 1;
    }
    const ToolRun run = run_on_file("many.txt", set, {"--check", "many.txt"});
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.status, 1);
}

// A file that cannot be read is reported and passed over; its error number
// is the status, even when another file has problems.
TEST(CheckCommand, UnreadableFiles) {
    ScratchDir dir;
    write_file(dir / "p.txt", kOneOfEach);
    write_file(dir / "sound.txt", kSound);
    const ToolRun run = run_tool(dir.path(), {"--check", "p.txt", "missing.txt", "sound.txt"});
    EXPECT_EQ(run.out, kOneOfEachProblems);
    EXPECT_EQ(run.err, call_failure("stat(missing.txt)", ENOENT));
    EXPECT_EQ(run.status, ENOENT);
}

// Data that cannot be written is a failure with its error number, also
// when the write failed before the last flush. Every command writes alike.
TEST(CheckCommand, FullOutputIsAFailure) {
    if (testing_windows_build() || !std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "needs /dev/full";
    }
    ScratchDir dir;
    write_file(dir / "p.txt", kOneOfEach);
    write_file(dir / "a.xsb", "; a\n#####\n#@$.#\n#####\n");
    write_file(dir / "b.xsb", "; b\n######\n#@ $.#\n######\n");
    const std::vector<std::vector<std::string>> runs = {
        {"--check", "p.txt"},
        {"--list", "p.txt"},
        {"--duplicates", "p.txt", "p.txt"},
        {"--join", "a.xsb", "b.xsb"},
    };
    for (const std::vector<std::string>& args : runs) {
        std::vector<std::string> command = {"sh", "-c", "exec \"$0\" \"$@\" >/dev/full",
                                            tool_binary()};
        command.insert(command.end(), args.begin(), args.end());
        const ToolRun run = run_command(dir.path(), command);
        EXPECT_EQ(run.err, call_failure("fwrite(stdout)", ENOSPC)) << args[0];
        EXPECT_EQ(run.status, ENOSPC) << args[0];
    }
}

TEST(CheckCommand, HelpAndWrongArguments) {
    ScratchDir dir;
    const ToolRun help = run_tool(dir.path(), {"--check", "--help"});
    EXPECT_EQ(help.out.rfind("Usage: cratewise --check FILE...\n", 0), 0u) << help.out;
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.status, 0);

    const ToolRun bare = run_tool(dir.path(), {"--check"});
    EXPECT_EQ(bare.out, "");
    EXPECT_EQ(bare.err, help.out);
    EXPECT_EQ(bare.status, EINVAL);

    const ToolRun unknown = run_tool(dir.path(), {"--check", "--json", "p.txt"});
    EXPECT_EQ(unknown.out, "");
    EXPECT_EQ(unknown.err,
              "Cratewise: --check: unknown option '--json'; see cratewise --check --help.\n");
    EXPECT_EQ(unknown.status, EINVAL);
}

}  // namespace
}  // namespace cratewise::e2e
