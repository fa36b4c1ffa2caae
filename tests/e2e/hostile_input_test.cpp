// SPDX-License-Identifier: MIT
// Inputs no collection should hold, and awkward names: each gets its message
// and status and never a crash.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <random>
#include <string>

#include "tests/e2e/scratch_dir.h"
#include "tests/e2e/tool_runner.h"
#include "testing/models/reference_model.h"

namespace cratewise::e2e {
namespace {

namespace fs = std::filesystem;

struct HostileCase {
    const char* name;
    std::string bytes;
    const char* message;  // after "Cratewise: ", with %s for the file name
};

std::string with_name(const char* message, const std::string& name) {
    std::string text = message;
    return "Cratewise: " + text.replace(text.find("%s"), 2, name) + "\n";
}

TEST(HostileInput, RefusedWithTheirMessage) {
    const std::string million_semicolons = [] {
        std::string text;
        for (int i = 0; i < 1'000'000; ++i) text += ";\n";
        return text;
    }();
    const std::vector<HostileCase> cases = {
        {"nuls", std::string(100'000, '\0'), "No puzzles found in '%s'."},
        {"nul_lines", std::string(50'000, '\0') + "\n" + std::string(50'000, '\0') + "\r\n",
         "No puzzles found in '%s'."},
        {"one_long_map_line", std::string(20'000'000, '#'), "Only one puzzle found in '%s'."},
        {"one_long_text_line", std::string(20'000'000, 'x'), "No puzzles found in '%s'."},
        {"semicolons", million_semicolons, "No puzzles found in '%s'."},
        {"high_bytes", std::string(10'000, '\xFF') + "\n\x80\x81\n", "No puzzles found in '%s'."},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        write_file(dir / c.name, c.bytes);
        const ToolRun run = run_tool(dir.path(), {"-q", c.name});
        EXPECT_EQ(run.out, with_name(c.message, c.name));
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(read_tree(dir.path()).size(), 1u);
    }
}

// Random bytes, weighted towards the ones that make lines and maps, are split
// into exactly the files the reference model says.
TEST(HostileInput, RandomBinarySplitsAsTheModelSays) {
    std::mt19937_64 random(7);
    const std::string weighted = "#\n\n\r $.@";
    for (int round = 0; round < 5; ++round) {
        std::string bytes(200'000, '\0');
        for (char& b : bytes) {
            b = random() % 3 ? static_cast<char>(random()) : weighted[random() % weighted.size()];
        }
        ScratchDir dir;
        write_file(dir / "noise.bin", bytes);
        const ToolRun run = run_tool(dir.path(), {"-q", "noise.bin"});
        EXPECT_EQ(run.status, 0);
        std::map<std::string, std::string> expected =
            reference::files(bytes, reference::analyse(bytes), "noise");
        ASSERT_GE(expected.size(), 2u);
        expected["noise.bin"] = bytes;
        EXPECT_EQ(read_tree(dir.path()), expected);
    }
}

// Two puzzles, and what a split of them as name leaves in its folder: the
// set itself, and each puzzle's file named stem_N with that extension.
constexpr char kTwoPuzzles[] = "; 1\n#@$.#\n\n; 2\n#.$@#\n";
std::map<std::string, std::string> split_of_two(const std::string& name, const std::string& stem,
                                                const std::string& extension) {
    return {
        {name, kTwoPuzzles},
        {stem + "_1." + extension, "; 1\n#@$.#\n"},
        {stem + "_2." + extension, "; 2\n#.$@#\n"},
    };
}

TEST(HostileInput, NameWithSpacesDashesAndHighBytes) {
    ScratchDir dir;
    // Windows keeps names in UTF-16 and hands programs their ANSI form, so
    // there a name must be valid UTF-8 on this side; elsewhere any bytes go.
    const std::string stem =
        testing_windows_build() ? "--my set \xC3\xA9t\xC3\xA9.v2" : "--my set \xE9t\xC3\xA9.v2";
    const std::string name = stem + ".txt";
    write_file(dir / name, kTwoPuzzles);
    const ToolRun run = run_tool(dir.path(), {"-q", name, ".hsb"});
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(read_tree(dir.path()), split_of_two(name, stem, "hsb"));
}

// Names in any script, on every platform: on Windows they must survive the
// way from the command line to the file system and back into the output names.
TEST(HostileInput, CyrillicAndChineseNames) {
    ScratchDir dir;
    const std::string stem =
        "\xD0\xA1\xD0\xB1\xD0\xBE\xD1\x80\xD0\xBD\xD0\xB8\xD0\xBA "  // Сборник
        "\xE6\x8E\xA8\xE7\xAE\xB1\xE5\xAD\x90";                      // 推箱子
    const std::string name = stem + ".txt";
    write_file(dir / name, kTwoPuzzles);
    const ToolRun run = run_tool(dir.path(), {name});
    EXPECT_EQ(run.out, banner() + "Cratewise: " + name + " 2 puzzles.\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(read_tree(dir.path()), split_of_two(name, stem, "xsb"));
}

// Backslashes and colons separate directories too, on every platform: on
// Windows they lead into real folders, elsewhere they are part of a name.
TEST(HostileInput, PathWithBackslashesAndADriveLetter) {
    ScratchDir dir;
    const std::string set = "; 1\n#@$.#\n\n; 2\n#.$@#\n";
    std::string path;
    if (testing_windows_build()) {
        // Wine shows the whole Unix tree as drive Z:.
        fs::create_directories(dir / "sets");
        write_file(dir / "sets" / "all.txt", set);
        path = "Z:" + dir.path().string();
        for (char& c : path) c = c == '/' ? '\\' : c;
        path += "\\sets\\all.txt";
    } else {
        path = "C:sets\\all.txt";
        write_file(dir / path, set);
    }
    const ToolRun run = run_tool(dir.path(), {path});
    EXPECT_EQ(run.out, banner() + "Cratewise: " + path + " 2 puzzles.\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(read_file(dir / "all_1.xsb"), "; 1\n#@$.#\n");
    EXPECT_EQ(read_file(dir / "all_2.xsb"), "; 2\n#.$@#\n");
}

}  // namespace
}  // namespace cratewise::e2e
