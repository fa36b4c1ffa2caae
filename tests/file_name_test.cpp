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

// Checks how an input path, an extension, a puzzle number k and a count n become a file name. One
// table feeds two loops: the C++ call returns the string, and the C call has to give the same
// bytes through a caller's buffer. The directory goes first, up to the last slash, backslash or
// colon, then the last dot and what follows it; k is padded with zeros to as many digits as n has.
// Two more tests hold the refusals and what these leave in the caller's variables.
struct NameCase {
    const char* input_name;
    const char* extension;
    std::uint64_t k, n;
    const char* name;
};

// With n = 100 a name needs three digits, so k = 7 gives 007, while n = 9 leaves 1 as it is. The
// directory has to be cut before the dot is looked for: in sets.d/levels the last dot belongs to
// the directory, and cutting there first would lose the stem.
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
    // Extensions are taken as given.
    {"levels.txt", "sok", 1, 2, "levels_1.sok"},
    {"levels.txt", ".sok", 1, 2, "levels_1..sok"},
    {"levels.txt", "", 1, 2, "levels_1."},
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
        // A null buffer of size 0 asks for the length, which leaves out the terminator: 12 for
        // levels_1.xsb.
        EXPECT_EQ(
            cratewise_puzzle_file_name(c.input_name, c.extension, c.k, c.n, nullptr, 0, &length),
            CRATEWISE_ERROR_BUFFER_TOO_SMALL);
        EXPECT_EQ(length, expected);
        // One byte more than the name and its terminator need, as a guard: 14 for levels_1.xsb.
        std::string buffer(expected + 2, '~');
        length = 0;
        // 12 bytes hold that name but not its terminator, so the call must refuse, write nothing
        // and still report the length.
        EXPECT_EQ(cratewise_puzzle_file_name(c.input_name, c.extension, c.k, c.n, buffer.data(),
                                             expected, &length),
                  CRATEWISE_ERROR_BUFFER_TOO_SMALL);
        EXPECT_EQ(length, expected);
        EXPECT_EQ(buffer, std::string(expected + 2, '~'));
        EXPECT_EQ(cratewise_puzzle_file_name(c.input_name, c.extension, c.k, c.n, buffer.data(),
                                             buffer.size(), &length),
                  CRATEWISE_OK);
        EXPECT_EQ(length, expected);
        // Byte 12 is the terminator and byte 13 the guard, unchanged although the call was told of
        // the room.
        EXPECT_EQ(buffer, std::string(c.name) + '\0' + "~");
    }
}

TEST(PuzzleFileName, RefusesNumbersOutsideOneToN) {
    struct Bad {
        std::uint64_t k, n;
    };
    // Both ends of the range, then n = 0, which leaves no valid k at all; 10 of 9 would also need
    // more digits than n has.
    for (const Bad bad : {Bad{0, 5}, Bad{6, 5}, Bad{0, 0}, Bad{1, 0}, Bad{10, 9}}) {
        SCOPED_TRACE(std::to_string(bad.k) + " of " + std::to_string(bad.n));
        EXPECT_THROW(cratewise::puzzle_file_name("a.txt", "xsb", bad.k, bad.n), cratewise::Error);
        char buffer[32] = "untouched";
        std::size_t length = 77;
        EXPECT_EQ(cratewise_puzzle_file_name("a.txt", "xsb", bad.k, bad.n, buffer, sizeof buffer,
                                             &length),
                  CRATEWISE_ERROR_INVALID_ARGUMENT);
        EXPECT_STREQ(buffer, "untouched");
        // Unlike a buffer that is too small, a bad number leaves the length alone: there is no
        // name to measure.
        EXPECT_EQ(length, 77u);
    }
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
    // Null is accepted with size 0, as the length query; with size 8 it claims room that is not
    // there.
    EXPECT_EQ(cratewise_puzzle_file_name("a.txt", "xsb", 1, 2, nullptr, 8, &length),
              CRATEWISE_ERROR_INVALID_ARGUMENT);
}

}  // namespace
