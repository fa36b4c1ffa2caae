// SPDX-License-Identifier: MIT
// The names of the tool's output files, through the C++ and the C calls.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "cratewise/collection.h"
#include "cratewise/cratewise.h"

namespace {

// Runs the naming of puzzle files and the check of extensions against tables of expected results.
// Each row of kNames goes through the C++ call, which returns the name, and through the C call,
// taken from size query to short buffer to full copy. Each row of kExtensions asks both forms of
// the extension check for the same answer. The remaining tests pass numbers that fit no puzzle,
// lengths shorter than the text, and null pointers.
struct NameCase {
    const char* input_name;
    const char* extension;
    std::uint64_t k, n;
    const char* name;
};

// k is padded with zeros to as many digits as n has, so 7 of 100 gives levels_007.xsb. The stem is
// what follows the last slash, backslash or colon, cut at its last dot: my.levels.txt keeps
// my.levels, and .txt leaves nothing before the underscore.
const std::vector<NameCase> kNames = {
    {"levels.txt", "xsb", 1, 9, "levels_1.xsb"},
    {"levels.txt", "xsb", 9, 9, "levels_9.xsb"},
    {"levels.txt", "xsb", 1, 10, "levels_01.xsb"},
    {"levels.txt", "xsb", 10, 10, "levels_10.xsb"},
    {"levels.txt", "xsb", 7, 100, "levels_007.xsb"},
    {"levels.txt", "xsb", 100, 100, "levels_100.xsb"},
    {"levels.txt", "xsb", 1, 1, "levels_1.xsb"},
    {"C:\\sets\\all.txt", "xsb", 1, 12, "all_01.xsb"},
    {"sets/all.txt", "hsb", 12, 12, "all_12.hsb"},
    {"C:all.txt", "tsb", 3, 12, "all_03.tsb"},
    {"/home/me/sets\\odd:all.txt", "xsb", 2, 2, "all_2.xsb"},
    {"my.levels.txt", "xsb", 1, 2, "my.levels_1.xsb"},
    {"levels", "xsb", 1, 2, "levels_1.xsb"},
    {".txt", "xsb", 1, 2, "_1.xsb"},
    {"", "xsb", 2, 2, "_2.xsb"},
    {"sets/", "xsb", 1, 2, "_1.xsb"},
    {"sets.d/levels", "xsb", 2, 2, "levels_2.xsb"},
    {"levels.", "xsb", 1, 2, "levels_1.xsb"},
    {"\xd0\xbd\xd0\xb0\xd0\xb1\xd0\xbe\xd1\x80.txt", "xsb", 1, 2,
     "\xd0\xbd\xd0\xb0\xd0\xb1\xd0\xbe\xd1\x80_1.xsb"},
    {"Latin \xe9t\xe9.txt", "xsb", 1, 2, "Latin \xe9t\xe9_1.xsb"},
    // Extensions as a person types them: exactly one leading dot dropped.
    {"levels.txt", "sok", 1, 2, "levels_1.sok"},
    {"levels.txt", ".sok", 1, 2, "levels_1.sok"},
    {"levels.txt", "..sok", 1, 2, "levels_1..sok"},
    {"levels.txt", ".", 1, 2, "levels_1."},
    {"levels.txt", "", 1, 2, "levels_1."},
    {"levels.txt", "s.o.k.", 1, 2, "levels_1.s.o.k."},
    {"levels.txt", " .sok", 1, 2, "levels_1. .sok"},
    // Past 32 bits, and the widest count there is.
    {"levels.txt", "xsb", 42, 5'000'000'000, "levels_0000000042.xsb"},
    {"levels.txt", "xsb", 18446744073709551615u, 18446744073709551615u,
     "levels_18446744073709551615.xsb"},
    {"levels.txt", "xsb", 1, 18446744073709551615u, "levels_00000000000000000001.xsb"},
};

TEST(PuzzleFileName, CppStringFromTheTable) {
    for (const NameCase& c : kNames) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.input_name)) + " " + c.extension);
        EXPECT_EQ(cratewise::puzzle_file_name(c.input_name, c.extension, c.k, c.n), c.name);
    }
}

TEST(PuzzleFileName, CFromTheTable) {
    for (const NameCase& c : kNames) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.input_name)) + " " + c.extension);
        const std::size_t expected = std::string(c.name).size();
        std::size_t length = 0;
        // A null buffer of capacity 0 asks for the size: the status is still the too-small error,
        // but length receives the name's bytes without the NUL.
        EXPECT_EQ(
            cratewise_puzzle_file_name(c.input_name, c.extension, c.k, c.n, nullptr, 0, &length),
            CRATEWISE_ERROR_BUFFER_TOO_SMALL);
        EXPECT_EQ(length, expected);
        // One byte more than the name and its NUL need, so that a write past the NUL would show in
        // the last '~'.
        std::string buffer(expected + 2, '~');
        // Cleared, or the check after the next call could pass on the value the size query left.
        length = 0;
        // Room for the name but not its NUL: levels_1.xsb has 12 bytes, so 12 is refused and 13 is
        // the least that works.
        EXPECT_EQ(cratewise_puzzle_file_name(c.input_name, c.extension, c.k, c.n, buffer.data(),
                                             expected, &length),
                  CRATEWISE_ERROR_BUFFER_TOO_SMALL);
        EXPECT_EQ(length, expected);
        EXPECT_EQ(buffer, std::string(expected + 2, '~'));
        EXPECT_EQ(cratewise_puzzle_file_name(c.input_name, c.extension, c.k, c.n, buffer.data(),
                                             buffer.size(), &length),
                  CRATEWISE_OK);
        EXPECT_EQ(length, expected);
        EXPECT_EQ(buffer, std::string(c.name) + '\0' + "~");
    }
}

TEST(PuzzleFileName, RefusesNumbersOutsideOneToN) {
    struct Bad {
        std::uint64_t k, n;
    };
    // k must lie in 1 to n, so an n of 0 admits no k at all. In 10 of 9, k also has more digits
    // than n's width.
    for (const Bad bad : {Bad{0, 5}, Bad{6, 5}, Bad{0, 0}, Bad{1, 0}, Bad{10, 9}}) {
        SCOPED_TRACE(std::to_string(bad.k) + " of " + std::to_string(bad.n));
        EXPECT_THROW(cratewise::puzzle_file_name("a.txt", "xsb", bad.k, bad.n), cratewise::Error);
        char buffer[32] = "untouched";
        std::size_t length = 77;
        EXPECT_EQ(cratewise_puzzle_file_name("a.txt", "xsb", bad.k, bad.n, buffer, sizeof buffer,
                                             &length),
                  CRATEWISE_ERROR_INVALID_ARGUMENT);
        EXPECT_STREQ(buffer, "untouched");
        EXPECT_EQ(length, 77u);
    }
}

// n matters because its digits count towards the name's length. safe is an int since the C call
// answers 1 or 0, where the C++ call gives a bool.
struct ExtensionCase {
    std::string input_name;
    std::string extension;  // may hold a NUL
    std::uint64_t n;
    int safe;
};

// 255 bytes is the longest name: "a_1." and a 251-byte extension, or a
// 251-byte stem and "_1.x".
const std::string kLongestExtension(251, 'e');

// kLongestExtension has to stay defined above this table: these globals are initialised in order,
// and the rows copy it. With n at 9 it gives 4 + 251 = 255 bytes; n at 10 needs a second digit,
// which makes 256 and is refused.
const std::vector<ExtensionCase> kExtensions = {
    {"a.txt", "xsb", 9, 1},
    {"a.txt", ".xsb", 9, 1},
    {"a.txt", "", 9, 1},
    {"a.txt", ".", 9, 1},
    {"a.txt", "..", 9, 1},
    {"a.txt", "x y", 9, 1},
    {"a.txt", "\xd1\x85\xd1\x81\xd0\xb1", 9, 1},
    {"a.txt", ":", 9, 1},
    // A separator in the extension would write into a folder, a NUL cut the name.
    {"a.txt", "x/y", 9, 0},
    {"a.txt", "./", 9, 0},
    {"a.txt", "/", 9, 0},
    {"a.txt", "x\\y", 9, 0},
    {"a.txt", std::string("x\0y", 3), 9, 0},
    {"a.txt", std::string(".\0", 2), 9, 0},
    {"a.txt", std::string("\0", 1), 9, 0},
    // Separators in the input's name are not in the stem.
    {"sets/a.txt", "xsb", 9, 1},
    {"C:\\sets\\a.txt", "xsb", 9, 1},
    // The length counts the name after the dot is dropped, at n's width.
    {"a.txt", kLongestExtension, 9, 1},
    {"a.txt", "." + kLongestExtension, 9, 1},
    {"a.txt", kLongestExtension + "e", 9, 0},
    {"a.txt", kLongestExtension, 10, 0},
    {"dir/" + std::string(251, 's') + ".txt", "x", 9, 1},
    {"dir/" + std::string(251, 's') + ".txt", "xy", 9, 0},
    {"dir/" + std::string(251, 's') + ".txt", "x", 10, 0},
    // No puzzle, no name to write.
    {"a.txt", "xsb", 0, 0},
};

TEST(ExtensionIsSafe, FromTheTable) {
    for (const ExtensionCase& c : kExtensions) {
        SCOPED_TRACE(testing::PrintToString(c.input_name) + " " +
                     testing::PrintToString(c.extension) + " " + std::to_string(c.n));
        // The extension goes in as pointer and size, not as a C string, so the rows with a NUL
        // inside reach the call whole: x, NUL, y passes 3 bytes.
        EXPECT_EQ(cratewise_extension_is_safe(c.input_name.c_str(), c.extension.data(),
                                              c.extension.size(), c.n),
                  c.safe);
        EXPECT_EQ(cratewise::extension_is_safe(c.input_name, c.extension, c.n), c.safe == 1);
    }
}

// Only the given length is read: a byte after it does not count.
TEST(ExtensionIsSafe, ReadsTheGivenLengthAlone) {
    EXPECT_EQ(cratewise_extension_is_safe("a.txt", "xsb/", 3, 2), 1);
    EXPECT_EQ(cratewise_extension_is_safe("a.txt", "/", 0, 2), 1);
    // A null pointer for either text answers 0, even with a length of 0, whereas a real pointer
    // with length 0 is an empty extension and accepted.
    EXPECT_EQ(cratewise_extension_is_safe(nullptr, "xsb", 3, 2), 0);
    EXPECT_EQ(cratewise_extension_is_safe("a.txt", nullptr, 0, 2), 0);
}

TEST(PuzzleFileName, CRefusesMissingPointers) {
    char buffer[32];
    std::size_t length = 0;
    EXPECT_EQ(cratewise_puzzle_file_name(nullptr, "xsb", 1, 2, buffer, sizeof buffer, &length),
              CRATEWISE_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(cratewise_puzzle_file_name("a.txt", nullptr, 1, 2, buffer, sizeof buffer, &length),
              CRATEWISE_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(cratewise_puzzle_file_name("a.txt", "xsb", 1, 2, buffer, sizeof buffer, nullptr),
              CRATEWISE_ERROR_INVALID_ARGUMENT);
    // Null with capacity 0 would be a size query; null with a capacity of 8 promises room that is
    // not there, so it is an argument error.
    EXPECT_EQ(cratewise_puzzle_file_name("a.txt", "xsb", 1, 2, nullptr, 8, &length),
              CRATEWISE_ERROR_INVALID_ARGUMENT);
}

}  // namespace
