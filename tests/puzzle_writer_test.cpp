// SPDX-License-Identifier: MIT
#include "puzzle_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace cratewise {
namespace {

struct NameCase {
    const char* path;
    std::uint64_t n;
    const char* extension;
    std::uint64_t k;
    const char* name;
};

TEST(PuzzleFileNames, FromPathCountAndExtension) {
    const std::vector<NameCase> cases = {
        {"levels.txt", 9, "xsb", 1, "levels_1.xsb"},
        {"levels.txt", 9, "xsb", 9, "levels_9.xsb"},
        {"levels.txt", 10, "xsb", 1, "levels_01.xsb"},
        {"levels.txt", 10, "xsb", 10, "levels_10.xsb"},
        {"levels.txt", 100, "xsb", 1, "levels_001.xsb"},
        {"levels.txt", 100, "xsb", 100, "levels_100.xsb"},
        {"C:\\sets\\all.txt", 12, "xsb", 1, "all_01.xsb"},
        {"sets/all.txt", 12, "xsb", 12, "all_12.xsb"},
        {"C:all.txt", 12, "xsb", 3, "all_03.xsb"},
        {"/home/me/sets\\odd:all.txt", 2, "xsb", 2, "all_2.xsb"},
        {"my.levels.txt", 2, "xsb", 1, "my.levels_1.xsb"},
        {"levels", 2, "xsb", 1, "levels_1.xsb"},
        {".txt", 2, "xsb", 1, "_1.xsb"},
        {"sets.d/levels", 2, "xsb", 2, "levels_2.xsb"},
        // Extensions as typed on the command line: one leading dot dropped.
        {"levels.txt", 2, "sok", 1, "levels_1.sok"},
        {"levels.txt", 2, ".sok", 1, "levels_1.sok"},
        {"levels.txt", 2, "..sok", 1, "levels_1..sok"},
        {"levels.txt", 2, "", 1, "levels_1."},
        {"levels.txt", 5'000'000'000, "xsb", 42, "levels_0000000042.xsb"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.extension);
        PuzzleFileNames names(c.path, c.n, c.extension);
        ASSERT_TRUE(names.allocated());
        EXPECT_EQ(std::string(names.name_for(c.k)), c.name);
    }
}

TEST(PuzzleFileNames, ReuseOneBufferForEveryName) {
    PuzzleFileNames names("sets/all.txt", 12, "hsb");
    // stem + digits + extension + underscore, dot and terminator
    EXPECT_EQ(names.buffer_size(), 3u + 2 + 3 + 3);
    const char* first = names.name_for(1);
    EXPECT_EQ(names.name_for(12), first);
    EXPECT_STREQ(first, "all_12.hsb");
}

// Each file is the header's bytes and the puzzle's whole range, whatever
// lies between the puzzles or after the last one.
TEST(WritePuzzleFiles, HeaderAndEachWholeRangeExactly) {
    namespace fs = std::filesystem;
    const std::string data = "HEAD\r\n\r\n; 1\r\n#@#\r\n\r\n\r\n; 2\n#.#\r\n\n; 3\r#$#\r\n\n";
    const Collection set(data);
    char pattern[] = "/tmp/cratewise-writer-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    const fs::path home = fs::current_path();
    fs::current_path(dir);
    static std::vector<WriteStep> failures;
    failures.clear();
    const WriteOutcome outcome =
        write_puzzle_files(set, data.data(), "sets/my.set.txt", WriterOptions{"hsb"},
                           [](const WriteFailure& failure) { failures.push_back(failure.step); });
    fs::current_path(home);

    std::map<std::string, std::string> written;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        written[entry.path().filename().string()] = {std::istreambuf_iterator<char>(in), {}};
    }
    fs::remove_all(dir);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(outcome.files_begun);
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(written, (std::map<std::string, std::string>{
                           {"my.set_1.hsb", "HEAD\r\n\r\n; 1\r\n#@#\r\n"},
                           {"my.set_2.hsb", "HEAD\r\n\r\n; 2\n#.#\r\n"},
                           {"my.set_3.hsb", "HEAD\r\n\r\n; 3\r#$#\r\n"}}));
}

}  // namespace
}  // namespace cratewise
