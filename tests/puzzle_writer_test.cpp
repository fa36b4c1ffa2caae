// SPDX-License-Identifier: MIT
#include "puzzle_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cratewise {
namespace {

struct NameCase {
    const char* path;
    PuzzleNumber n;
    const char* extension;
    PuzzleNumber k;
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
        // Extensions as the command line leaves them.
        {"levels.txt", 2, "sok", 1, "levels_1.sok"},
        {"levels.txt", 2, ".sok", 1, "levels_1..sok"},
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

}  // namespace
}  // namespace cratewise
