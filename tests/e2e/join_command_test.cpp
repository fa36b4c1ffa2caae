// SPDX-License-Identifier: MIT
// cratewise --join, run as it is installed: every fixture set that splits
// goes through split, join and split again and must give the same files;
// lone puzzles join with a blank line between them; a refused join names
// the file, writes nothing and ends with EINVAL.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/scratch_dir.h"
#include "tests/e2e/tool_runner.h"

namespace cratewise::e2e {
namespace {

namespace fs = std::filesystem;
const fs::path kSourceDir = CRATEWISE_SOURCE_DIR;
// Ends in a line feed, so kBox + "\n" is the map with a blank line after it, while kBox + "note\n"
// puts the note directly below the map.
const std::string kBox = "#####\n#@$.#\n#####\n";

// The names come out in the map's byte order, which is puzzle order while the numbers have equal
// width: set_02 sorts before set_10, but set_2 would sort after it.
std::vector<std::string> file_names(const std::map<std::string, std::string>& tree) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : tree) names.push_back(name);
    return names;
}

// The parameter is the name of a folder under tests/fixtures that holds an input.txt.
class JoinRoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(JoinRoundTrip, SplitJoinSplitGivesTheSameFiles) {
    // Both folders call their set set.txt because the split builds its output names from the set's
    // stem; another name would make the two trees differ in their keys.
    const ScratchDir split_dir, again_dir;
    write_file(split_dir / "set.txt", read_file(kSourceDir / "tests/fixtures" / GetParam() /
                                                 "input.txt"));
    ASSERT_EQ(run_tool(split_dir.path(), {"-q", "set.txt"}).status, 0);
    // Without this the set itself would be in the tree, and so be passed to the join as one of the
    // pieces.
    fs::remove(split_dir / "set.txt");
    const std::map<std::string, std::string> files = read_tree(split_dir.path());
    // A set that does not split leaves no pieces, and the round trip would then have nothing to
    // compare.
    ASSERT_GE(files.size(), 2u);

    // The tool runs in split_dir, where the pieces can go by bare name; the output lies in the
    // other folder and needs its path.
    std::vector<std::string> args = {"--join", "-o", (again_dir / "set.txt").string()};
    for (const std::string& name : file_names(files)) args.push_back(name);
    const ToolRun join = run_tool(split_dir.path(), args);
    EXPECT_EQ(join.status, 0) << join.err;
    EXPECT_EQ(join.out, "");
    EXPECT_EQ(join.err, "");

    ASSERT_EQ(run_tool(again_dir.path(), {"-q", "set.txt"}).status, 0);
    fs::remove(again_dir / "set.txt");
    EXPECT_EQ(read_tree(again_dir.path()), files);
}

// A fixture added here must split into two files or more, or the size check in the test stops it.
INSTANTIATE_TEST_SUITE_P(Fixtures, JoinRoundTrip,
                         ::testing::Values("consistency_header", "cr_only", "crlf_set",
                                           "dash_floor", "level_titles_crlf", "no_final_eol",
                                           "titles_touching", "utf8_comments", "utf8_titles"));

TEST(JoinCommand, LonePuzzlesJoinToStandardOutput) {
    const ScratchDir dir;
    write_file(dir / "a.xsb", "; a\n" + kBox + "note\n");
    write_file(dir / "b.xsb", "Title: b\n" + kBox);
    const ToolRun run = run_tool(dir.path(), {"--join", "a.xsb", "b.xsb"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "; a\n" + kBox + "note\n\nTitle: b\n" + kBox);
    EXPECT_EQ(run.err, "");
}

// Two blank lines stand only where notes would else be taken for the title
// of a map below them: maps with nothing above or below them, and notes
// above a title, are parted by one.
TEST(JoinCommand, BlankLinesBetweenPuzzles) {
    // One column wider than kBox, so the joined text shows which map came first.
    const std::string wide = "######\n#@ $.#\n######\n";
    struct Case {
        const char* what;
        std::string first, second, joined;
    };
    const std::vector<Case> cases = {
        {"maps alone", kBox, wide, kBox + "\n" + wide},
        {"notes, then a title", kBox + "note\n", "; b\n" + wide, kBox + "note\n\n; b\n" + wide},
        {"notes, then a map alone", kBox + "note\n", wide, kBox + "note\n\n\n" + wide},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScratchDir dir;
        write_file(dir / "a.xsb", c.first);
        write_file(dir / "b.xsb", c.second);
        const ToolRun run = run_tool(dir.path(), {"--join", "a.xsb", "b.xsb"});
        EXPECT_EQ(run.out, c.joined);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, 0);
    }
}

TEST(JoinCommand, RefusesNamingTheFileAndWritesNothing) {
    struct Refusal {
        const char* what;
        std::map<std::string, std::string> files;
        std::vector<std::string> order;
        std::string named;
    };
    // The first case has a blank line that a split would not give back, the second would come back
    // as two files, and the third is a lone puzzle, which a split does not write out. The second
    // passes its files in reverse name order, so the file blamed is not simply the last by name.
    const Refusal cases[] = {
        {"a blank line at its end", {{"a.xsb", "; a\n" + kBox}, {"b.xsb", "; b\n" + kBox + "\n"}},
         {"a.xsb", "b.xsb"}, "b.xsb"},
        {"two puzzles in one file",
         {{"a.xsb", "; a\n" + kBox + "\n; c\n" + kBox}, {"b.xsb", "; b\n" + kBox}},
         {"b.xsb", "a.xsb"}, "a.xsb"},
        {"a single file", {{"a.xsb", "; a\n" + kBox}}, {"a.xsb"}, "a.xsb"},
    };
    const std::string message_tail =
        " cannot be joined: the split of the joined set would not give it back as it is.\n";
    for (const Refusal& c : cases) {
        const ScratchDir dir;
        for (const auto& [name, bytes] : c.files) write_file(dir / name, bytes);
        write_file(dir / "kept.txt", "left as it was\n");
        // The three runs share one folder and cover standard output, a file that exists and must
        // keep its bytes, and a file that must not appear.
        for (const std::string& output : {std::string(), std::string("kept.txt"),
                                          std::string("new.txt")}) {
            std::vector<std::string> args = {"--join"};
            if (!output.empty()) args.insert(args.end(), {"-o", output});
            args.insert(args.end(), c.order.begin(), c.order.end());
            const ToolRun run = run_tool(dir.path(), args);
            EXPECT_EQ(run.status, EINVAL) << c.what;
            EXPECT_EQ(run.out, "") << c.what;
            EXPECT_EQ(run.err, "Cratewise: --join: " + c.named + message_tail) << c.what;
            // new.txt is left out of the expected tree, so a refused join that created it, even
            // empty, would fail the comparison.
            std::map<std::string, std::string> expected = c.files;
            expected["kept.txt"] = "left as it was\n";
            EXPECT_EQ(read_tree(dir.path()), expected) << c.what << ", -o " << output;
        }
    }
}

TEST(JoinCommand, HelpAndWrongArguments) {
    const ScratchDir dir;
    const ToolRun help = run_tool(dir.path(), {"--join", "--help"});
    EXPECT_EQ(help.status, 0);
    // Searching backwards from position 0 can match just at the start, so 0 means that the help
    // begins with this line.
    EXPECT_EQ(help.out.rfind("Usage: cratewise --join [-o OUT] FILE...\n", 0), 0u);
    EXPECT_EQ(help.err, "");
    const ToolRun none = run_tool(dir.path(), {"--join"});
    EXPECT_EQ(none.status, EINVAL);
    EXPECT_EQ(none.out, "");
    // The same help text is expected, but on the error stream and with a failing status.
    EXPECT_EQ(none.err, help.out);
    // Two names get past the refusal of a single file, and one message is expected for both.
    const ToolRun missing = run_tool(dir.path(), {"--join", "nope.xsb", "nope.xsb"});
    EXPECT_EQ(missing.status, ENOENT);
    EXPECT_EQ(missing.err, "Cratewise: stat(nope.xsb): 2: No such file or directory\n");
    // a.xsb does not exist here either, yet the complaint is about -o: the arguments are checked
    // before the files are looked at.
    const ToolRun no_name = run_tool(dir.path(), {"--join", "a.xsb", "-o"});
    EXPECT_EQ(no_name.status, EINVAL);
    EXPECT_EQ(no_name.err, "Cratewise: --join: -o needs a file name after it.\n");
    EXPECT_TRUE(read_tree(dir.path()).empty());
}

}  // namespace
}  // namespace cratewise::e2e
