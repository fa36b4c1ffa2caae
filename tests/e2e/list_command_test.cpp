// SPDX-License-Identifier: MIT
// cratewise --list: the table of a set's puzzles, as rows of tab-separated
// fields and as JSON Lines, against tables written by hand.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/model_identity.h"
#include "tests/e2e/scratch_dir.h"
#include "tests/e2e/tool_runner.h"
#include "testing/models/identity_model.h"

namespace cratewise::e2e {
namespace {

namespace fs = std::filesystem;

constexpr char kHeaderRow[] =
    "file\tnumber\tname\ttitle\tauthor\twidth\theight\tboxes\tgoals\tvariant\tproblems\t"
    "identity\n";

// Three puzzles: a title holding a tab and a Latin-1 byte with an author
// holding a backslash; CR LF lines with a UTF-8 author below the map; no
// title, and neither box nor as many goals as boxes.
constexpr char kSet[] =
    "My Set\n"
    "\n"
    "Title: Tab\there caf\xe9\n"
    "Author: A\\B\n"
    "#####\n"
    "#@$.#\n"
    "#####\n"
    "\n"
    "; Second\r\n"
    "######\r\n"
    "#@ $.#\r\n"
    "######\r\n"
    "Author: Jos\xc3\xa9\r\n"
    "\n"
    "#####\n"
    "#@ .#\n"
    "#####\n";

const std::string kFirstIdentity = model_identity({"#####", "#@$.#", "#####"});
const std::string kSecondIdentity = model_identity({"######", "#@ $.#", "######"});
const std::string kThirdIdentity = model_identity({"#####", "#@ .#", "#####"});

std::string set_rows(const std::string& file, const std::string& extension,
                     const std::string& stem = "set") {
    const std::string name = stem + "_";
    return file + "\t1\t" + name + "1." + extension + "\tTab\\there caf\xe9\tA\\\\B\t5\t3\t1\t1\t" +
           "Sokoban\t\t" + kFirstIdentity + "\n" +
           file + "\t2\t" + name + "2." + extension + "\tSecond\tJos\xc3\xa9\t6\t3\t1\t1\t" +
           "Sokoban\t\t" + kSecondIdentity + "\n" +
           file + "\t3\t" + name + "3." + extension + "\t\t\t5\t3\t0\t1\t" +
           "Sokoban\tno-box,box-goal-mismatch\t" + kThirdIdentity + "\n";
}

TEST(ListCommand, RowsOfASetUnderEachWayOfNamingTheExtension) {
    struct Case {
        std::vector<std::string> args;
        std::string extension;
    };
    const std::vector<Case> cases = {
        {{"--list", "sub/set.txt"}, "xsb"},
        {{"-LIST", "-e", "hsb", "sub/set.txt"}, "hsb"},
        {{"/list", "--ext", ".tsb", "sub/set.txt"}, "tsb"},
        {{"--list", "sub/set.txt", "--ext", "txt"}, "txt"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        fs::create_directory(dir / "sub");
        write_file(dir / "sub/set.txt", kSet);
        const ToolRun run = run_tool(dir.path(), c.args);
        EXPECT_EQ(run.out, kHeaderRow + set_rows("sub/set.txt", c.extension)) << c.args[1];
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, 0);
        // Listing writes no file.
        EXPECT_EQ(read_tree(dir.path()).size(), 1u);
    }
}

TEST(ListCommand, JsonLinesOfTheSameSet) {
    ScratchDir dir;
    write_file(dir / "set.txt", kSet);
    const ToolRun run = run_tool(dir.path(), {"--list", "--json", "set.txt"});
    const std::string expected =
        "{\"file\":\"set.txt\",\"number\":1,\"name\":\"set_1.xsb\","
        "\"title\":\"Tab\\there caf\\udce9\",\"author\":\"A\\\\B\",\"width\":5,\"height\":3,"
        "\"boxes\":1,\"goals\":1,\"variant\":\"Sokoban\",\"problems\":[],\"identity\":\"" +
        kFirstIdentity + "\"}\n" +
        "{\"file\":\"set.txt\",\"number\":2,\"name\":\"set_2.xsb\",\"title\":\"Second\","
        "\"author\":\"Jos\xc3\xa9\",\"width\":6,\"height\":3,\"boxes\":1,\"goals\":1,"
        "\"variant\":\"Sokoban\",\"problems\":[],\"identity\":\"" +
        kSecondIdentity + "\"}\n" +
        "{\"file\":\"set.txt\",\"number\":3,\"name\":\"set_3.xsb\",\"title\":null,"
        "\"author\":null,\"width\":5,\"height\":3,\"boxes\":0,\"goals\":1,"
        "\"variant\":\"Sokoban\",\"problems\":[\"no-box\",\"box-goal-mismatch\"],"
        "\"identity\":\"" +
        kThirdIdentity + "\"}\n";
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
}

// Each title is the one puzzle of a file of its own, which the split does
// not write: its name is null. Only bytes outside valid UTF-8 become
// \udcXX, one escape a byte.
TEST(ListCommand, JsonStringsOfTitlesInAnyBytes) {
    struct Case {
        std::string title;
        std::string json;
    };
    const std::vector<Case> cases = {
        {"plain", "\"plain\""},
        {"quote \" back \\ tab \t in", "\"quote \\\" back \\\\ tab \\t in\""},
        {"bell \x07 escape \x1b del \x7f", "\"bell \\u0007 escape \\u001b del \x7f\""},
        {"latin-1 \xe9t\xe9", "\"latin-1 \\udce9t\\udce9\""},
        {"utf-8 \xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "\"utf-8 \xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\""},
        {"cut \xe2\x82 short", "\"cut \\udce2\\udc82 short\""},
        {"overlong \xc0\xaf", "\"overlong \\udcc0\\udcaf\""},
        {"surrogate \xed\xa0\x80", "\"surrogate \\udced\\udca0\\udc80\""},
        {"beyond \xf4\x90\x80\x80", "\"beyond \\udcf4\\udc90\\udc80\\udc80\""},
        {"lone \x80 continuation", "\"lone \\udc80 continuation\""},
        {"at the end \xc3", "\"at the end \\udcc3\""},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        write_file(dir / "one.txt", "Title: " + c.title + "\n#####\n#@$.#\n#####\n");
        const ToolRun run = run_tool(dir.path(), {"--list", "--json", "one.txt"});
        const std::string expected = "{\"file\":\"one.txt\",\"number\":1,\"name\":null,\"title\":" +
                                     c.json +
                                     ",\"author\":null,\"width\":5,\"height\":3,\"boxes\":1,"
                                     "\"goals\":1,\"variant\":\"Sokoban\",\"problems\":[],"
                                     "\"identity\":\"" +
                                     kFirstIdentity + "\"}\n";
        EXPECT_EQ(run.out, expected) << c.title;
        EXPECT_EQ(run.status, 0);
    }
}

// Enough puzzles to be listed in many batches at once: the rows must still
// come in the set's order. Every tenth has no box.
TEST(ListCommand, ManyPuzzlesKeepTheirOrder) {
    constexpr int kPuzzles = 10000;
    std::string set = "Many\n\n";
    std::string expected = kHeaderRow;
    for (int i = 1; i <= kPuzzles; ++i) {
        const int floor = i % 7;
        const bool boxless = i % 10 == 0;
        const std::string wall(static_cast<std::size_t>(floor) + 5, '#');
        const std::string middle = "#@" + std::string(static_cast<std::size_t>(floor), ' ') +
                                   (boxless ? " " : "$") + ".#";
        set += "; P" + std::to_string(i) + "\n" + wall + "\n" + middle + "\n" + wall + "\n\n";
        char number[8];
        std::snprintf(number, sizeof number, "%05d", i);  // as many digits as 10000 has
        expected += "many.txt\t" + std::to_string(i) + "\tmany_" + number + ".xsb\tP" +
                    std::to_string(i) + "\t\t" + std::to_string(wall.size()) + "\t3\t" +
                    (boxless ? "0" : "1") + "\t1\tSokoban\t" +
                    (boxless ? "no-box,box-goal-mismatch" : "") + "\t" +
                    model_identity({wall, middle, wall}) + "\n";
    }
    const ToolRun run = run_on_file("many.txt", set, {"--list", "many.txt"});
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.status, 0);
}

// A file the split writes nothing for: one puzzle has an empty name, none
// has no row.
TEST(ListCommand, FilesThatDoNotSplit) {
    ScratchDir dir;
    write_file(dir / "one.txt", "; Lone\n#####\n#@$.#\n#####\n");
    write_file(dir / "none.txt", "no maps\nat all\n");
    write_file(dir / "empty.txt", "");
    const ToolRun run = run_tool(dir.path(), {"--list", "one.txt", "none.txt", "empty.txt"});
    EXPECT_EQ(run.out, std::string(kHeaderRow) + "one.txt\t1\t\tLone\t\t5\t3\t1\t1\tSokoban\t\t" +
                           kFirstIdentity + "\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
}

// Every file that can be read is listed; the status is the error number
// of the first that cannot.
TEST(ListCommand, UnreadableFilesAreReportedAndPassedOver) {
    ScratchDir dir;
    write_file(dir / "set.txt", kSet);
    fs::create_directory(dir / "a set");
    std::string size = "0";  // what Windows reports for a directory
    if (!testing_windows_build()) {
        struct stat status;
        ASSERT_EQ(stat((dir / "a set").c_str(), &status), 0);
        size = std::to_string(status.st_size);
    }
    const ToolRun run = run_tool(dir.path(), {"--list", "missing.txt", "set.txt", "a set"});
    EXPECT_EQ(run.out, kHeaderRow + set_rows("set.txt", "xsb"));
    EXPECT_EQ(run.err, call_failure("stat(missing.txt)", ENOENT) +
                           call_failure("fread(a set," + size + ")", EISDIR));
    EXPECT_EQ(run.status, ENOENT);

    const ToolRun directory_first = run_tool(dir.path(), {"--list", "a set", "missing.txt"});
    EXPECT_EQ(directory_first.out, kHeaderRow);
    EXPECT_EQ(directory_first.status, EISDIR);
}

TEST(ListCommand, HelpAndWrongArguments) {
    ScratchDir dir;
    const ToolRun help = run_tool(dir.path(), {"--list", "--help"});
    EXPECT_EQ(help.out.rfind("Usage: cratewise --list [--ext EXT|-e EXT] [--json] FILE...\n", 0),
              0u)
        << help.out;
    EXPECT_NE(help.out.find("surrogateescape"), std::string::npos);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.status, 0);

    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"--list"}, help.out},
        {{"--list", "--json"}, help.out},
        {{"--list", "-x", "set.txt"},
         "Cratewise: --list: unknown option '-x'; see cratewise --list --help.\n"},
        {{"--list", "set.txt", "--ext"}, "Cratewise: --list: --ext needs an extension after it.\n"},
    };
    for (const Case& c : cases) {
        const ToolRun run = run_tool(dir.path(), c.args);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.status, EINVAL);
    }
    // After "--" a word that looks like an option is a file.
    write_file(dir / "-e", kSet);
    const ToolRun ended = run_tool(dir.path(), {"--list", "--", "-e"});
    EXPECT_EQ(ended.out, kHeaderRow + set_rows("-e", "xsb", "-e"));
    EXPECT_EQ(ended.status, 0);
}

}  // namespace
}  // namespace cratewise::e2e
