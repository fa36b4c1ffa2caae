// SPDX-License-Identifier: MIT
// Splits of whole collections, compared file by file with the expected trees
// under tests/fixtures/<case>/expected.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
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

// Runs the tool on a copy of an input in a scratch directory, then compares everything found
// there, as a map from relative name to bytes, with a fixture's expected tree. Comparing whole
// maps makes a missing, an extra and a differing file all fail. The parameterised test also checks
// the printed text and that the input survives unchanged. The SplitRuns tests reuse the sampler's
// expected tree for quiet mode, repeated runs, paths with directories and partial writes; they
// first erase the input from the result, because read_tree returns it along with the outputs.
const fs::path kSourceDir = CRATEWISE_SOURCE_DIR;

struct SplitCase {
    std::string name;  // the fixture folder, and the input's stem in the run
    fs::path input;    // relative to the source tree
};

// GoogleTest finds this by argument-dependent lookup and prints the fixture's name in messages in
// place of the struct's raw bytes.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

std::map<std::string, std::string> expected_tree(const std::string& name) {
    return read_tree(kSourceDir / "tests/fixtures" / name / "expected");
}

// Every folder under tests/fixtures with an expected/ tree, in byte order of
// the names, as the packages' and the page's tests find them: a new fixture
// needs no code. Its input is its input.txt, or for a fixture of one of the
// examples (the sampler) that example.
std::vector<SplitCase> fixture_cases() {
    std::vector<SplitCase> cases;
    for (const auto& entry : fs::directory_iterator(kSourceDir / "tests/fixtures")) {
        if (!fs::is_directory(entry.path() / "expected")) continue;
        const std::string name = entry.path().filename().string();
        const fs::path own = fs::path("tests/fixtures") / name / "input.txt";
        cases.push_back({name, fs::exists(kSourceDir / own)
                                   ? own
                                   : fs::path("examples") / (name + ".txt")});
    }
    std::sort(cases.begin(), cases.end(),
              [](const SplitCase& a, const SplitCase& b) { return a.name < b.name; });
    return cases;
}

// A test's name holds letters, digits and underscores alone.
std::string test_name(std::string name) {
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

class Split : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Split, WritesExactlyTheExpectedFiles) {
    const SplitCase& c = GetParam();
    ScratchDir dir;
    const std::string input_name = c.name + ".txt";
    const std::string input_bytes = read_file(kSourceDir / c.input);
    write_file(dir / input_name, input_bytes);

    const ToolRun run = run_tool(dir.path(), {input_name});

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

INSTANTIATE_TEST_SUITE_P(Fixtures, Split, ::testing::ValuesIn(fixture_cases()),
                         [](const auto& info) { return test_name(info.param.name); });

// The folders are found, not listed: the ones this test was written beside
// are among them, each with its input, so a fault in the search cannot pass
// by finding none.
TEST(SplitFixtures, AreFoundInTheirFolder) {
    std::map<std::string, fs::path> found;
    for (const SplitCase& c : fixture_cases()) found[c.name] = c.input;
    const std::map<std::string, fs::path> known = {
        {"sampler", "examples/sampler.txt"},
        {"cr_only", "tests/fixtures/cr_only/input.txt"},
        {"crlf_set", "tests/fixtures/crlf_set/input.txt"},
        {"titles_touching", "tests/fixtures/titles_touching/input.txt"},
    };
    for (const auto& [name, input] : known) {
        ASSERT_TRUE(found.count(name)) << name;
        EXPECT_EQ(found[name], input) << name;
    }
}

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
    // This run has to cut the 10000 bytes down to the real file; the next has to replace the
    // edited sampler_5.xsb. Only the tree after both runs is compared.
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
    // read_tree builds its keys with forward slashes, so this key matches the nested input. The
    // outputs have no directory in their keys, as they land in the current directory.
    tree.erase("sets/classic/sampler.txt");
    std::map<std::string, std::string> expected;
    for (const auto& [name, bytes] : expected_tree("sampler")) {
        // Dropping three characters removes "xsb" but keeps its dot: "sampler_1.xsb" becomes
        // "sampler_1." and then "sampler_1..sok", with both dots of the extension given.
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
        // A new directory for each chunk size, so files left by an earlier round cannot satisfy
        // the comparison.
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
