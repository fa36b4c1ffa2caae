// SPDX-License-Identifier: MIT
// Splits of whole collections, compared file by file with the expected trees
// under tests/fixtures/<case>/expected.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/scratch_dir.h"
#include "tests/e2e/tool_runner.h"

namespace cratewise::e2e {
namespace {

namespace fs = std::filesystem;

const fs::path kSourceDir = CRATEWISE_SOURCE_DIR;

struct SplitCase {
    const char* name;                 // the fixture folder, and the input's stem in the run
    fs::path input;                   // relative to the source tree
    const char* extension = nullptr;  // when given on the command line
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

fs::path fixture_input(const char* name) { return fs::path("tests/fixtures") / name / "input.txt"; }

std::map<std::string, std::string> expected_tree(const char* name) {
    return read_tree(kSourceDir / "tests/fixtures" / name / "expected");
}

class Split : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Split, WritesExactlyTheExpectedFiles) {
    const SplitCase& c = GetParam();
    ScratchDir dir;
    const std::string input_name = std::string(c.name) + ".txt";
    const std::string input_bytes = read_file(kSourceDir / c.input);
    write_file(dir / input_name, input_bytes);

    std::vector<std::string> args = {input_name};
    if (c.extension) args.push_back(c.extension);
    const ToolRun run = run_tool(dir.path(), args);

    auto expected = expected_tree(c.name);
    const std::size_t puzzles = expected.size();
    EXPECT_EQ(run.out, banner() + "Cratewise: " + input_name + " " + std::to_string(puzzles) +
                           " puzzles.\n");
    EXPECT_EQ(run.status, 0);
    if (!testing_windows_build()) {
        EXPECT_EQ(run.err, "");
    }
    expected[input_name] = input_bytes;  // left exactly as it was
    EXPECT_EQ(read_tree(dir.path()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, Split,
    ::testing::Values(SplitCase{"sampler", "examples/sampler.txt"},
                      SplitCase{"crlf_set", fixture_input("crlf_set")},
                      SplitCase{"cr_only", fixture_input("cr_only")},
                      SplitCase{"no_final_eol", fixture_input("no_final_eol")},
                      SplitCase{"consistency_header", fixture_input("consistency_header")},
                      SplitCase{"dash_floor", fixture_input("dash_floor")},
                      SplitCase{"utf8_titles", fixture_input("utf8_titles")},
                      SplitCase{"utf8_comments", fixture_input("utf8_comments")},
                      SplitCase{"titles_touching", fixture_input("titles_touching")},
                      SplitCase{"level_titles_crlf", fixture_input("level_titles_crlf")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SplitRuns, QuietPrintsNothingAndWritesTheSameFiles) {
    ScratchDir dir;
    fs::copy_file(kSourceDir / "examples/sampler.txt", dir / "sampler.txt");
    const ToolRun run = run_tool(dir.path(), {"-quiet", "sampler.txt"});
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.status, 0);
    auto tree = read_tree(dir.path());
    tree.erase("sampler.txt");
    EXPECT_EQ(tree, expected_tree("sampler"));
}

TEST(SplitRuns, ASecondRunOverwritesTheFirst) {
    ScratchDir dir;
    fs::copy_file(kSourceDir / "examples/sampler.txt", dir / "sampler.txt");
    // Longer than the real file, so a missing truncation would show.
    write_file(dir / "sampler_2.xsb", std::string(10000, 'x'));
    ASSERT_EQ(run_tool(dir.path(), {"-q", "sampler.txt"}).status, 0);
    write_file(dir / "sampler_5.xsb", "edited by hand\n");
    ASSERT_EQ(run_tool(dir.path(), {"-q", "sampler.txt"}).status, 0);
    auto tree = read_tree(dir.path());
    tree.erase("sampler.txt");
    EXPECT_EQ(tree, expected_tree("sampler"));
}

TEST(SplitRuns, PathWithDirectoriesWritesIntoTheCurrentDirectory) {
    ScratchDir dir;
    fs::create_directories(dir / "sets/classic");
    fs::copy_file(kSourceDir / "examples/sampler.txt", dir / "sets/classic/sampler.txt");
    const ToolRun run = run_tool(dir.path(), {"sets/classic/sampler.txt", "..sok"});
    EXPECT_EQ(run.out, banner() + "Cratewise: sets/classic/sampler.txt 6 puzzles.\n");
    auto tree = read_tree(dir.path());
    tree.erase("sets/classic/sampler.txt");
    std::map<std::string, std::string> expected;
    for (const auto& [name, bytes] : expected_tree("sampler")) {
        expected[name.substr(0, name.size() - 3) + ".sok"] = bytes;  // sampler_1..sok
    }
    EXPECT_EQ(tree, expected);
}

// The extension as typed, one leading dot dropped, and nothing else changed:
// ".hsb" is "hsb", "..hsb" keeps ".hsb", and "" or "." leave the name's dot.
TEST(SplitRuns, NamesFilesWithTheExtensionAsTyped) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"hsb", ".hsb"}, {".hsb", ".hsb"}, {"..hsb", "..hsb"}, {"", "."},
        {".", "."},      {"...", "..."},   {"x y", ".x y"},    {".-", ".-"},
    };
    for (const auto& [typed, ending] : cases) {
        SCOPED_TRACE("extension '" + typed + "'");
        // Windows drops the dots that end a file's name.
        if (testing_windows_build() && ending.back() == '.') continue;
        ScratchDir dir;
        write_file(dir / "set.txt", "; 1\n#@$.#\n; 2\n#.$@#\n");
        const ToolRun run = run_tool(dir.path(), {"-q", "set.txt", typed});
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.status, 0);
        const std::map<std::string, std::string> expected = {
            {"set.txt", "; 1\n#@$.#\n; 2\n#.$@#\n"},
            {"set_1" + ending, "; 1\n#@$.#\n"},
            {"set_2" + ending, "; 2\n#.$@#\n"},
        };
        EXPECT_EQ(read_tree(dir.path()), expected);
    }
}

// A system under pressure may take only part of a write; the rest must
// follow, so each file still comes out whole.
TEST(SplitRuns, WritesTakenInPartsAreResumed) {
    if (!can_inject_faults()) GTEST_SKIP() << "needs LD_PRELOAD in a native run";
    for (const char* chunk : {"1", "7", "64"}) {
        SCOPED_TRACE(chunk);
        ScratchDir dir;
        fs::copy_file(kSourceDir / "examples/sampler.txt", dir / "sampler.txt");
        const ToolRun run = run_tool(dir.path(), {"-q", "sampler.txt"},
                                     with_faults({{"CRATEWISE_WRITE_CHUNK", chunk}}));
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.status, 0);
        auto tree = read_tree(dir.path());
        tree.erase("sampler.txt");
        EXPECT_EQ(tree, expected_tree("sampler"));
    }
}

}  // namespace
}  // namespace cratewise::e2e
