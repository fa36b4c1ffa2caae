// SPDX-License-Identifier: MIT
#include "puzzle_writer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/memory_output_files.h"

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
    // This call overwrites the first name in place, so first now reads "all_12.hsb"; a caller that
    // needs a name for longer must copy it.
    EXPECT_EQ(names.name_for(12), first);
    EXPECT_STREQ(first, "all_12.hsb");
}

const std::string kThreePuzzles = "HEAD\r\n\r\n; 1\r\n#@#\r\n\r\n\r\n; 2\n#.#\r\n\n; 3\r#$#\r\n\n";

// What the writer handed to its report, kept for the test to read: the
// name is valid only during the report, so it is copied.
struct Reported {
    WriteStep step;
    std::string file_name;
    int error;
};
std::vector<Reported> g_reported;
void keep_report(const WriteFailure& failure) {
    g_reported.push_back({failure.step, failure.file_name ? failure.file_name : "", failure.error});
}

// Each file is the header's bytes and the puzzle's whole range, whatever
// lies between the puzzles or after the last one.
TEST(WritePuzzleFiles, HeaderAndEachWholeRangeExactly) {
    const Collection set(kThreePuzzles);
    MemoryOutputFiles files;
    g_reported.clear();
    const WriteOutcome outcome = write_puzzle_files(set, kThreePuzzles.data(), "sets/my.set.txt",
                                                    WriterOptions{"hsb"}, keep_report, files);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(outcome.files_begun);
    EXPECT_TRUE(g_reported.empty());
    EXPECT_EQ(files.open_handles(), 0u);
    EXPECT_EQ(files.files(),
              (std::map<std::string, std::string>{{"my.set_1.hsb", "HEAD\r\n\r\n; 1\r\n#@#\r\n"},
                                                  {"my.set_2.hsb", "HEAD\r\n\r\n; 2\n#.#\r\n"},
                                                  {"my.set_3.hsb", "HEAD\r\n\r\n; 3\r#$#\r\n"}}));
}

struct FailureCase {
    const char* what;
    MemoryOutputFiles::Failure failure;
    int status;                                             // of the run
    WriteStep step;                                         // reported once
    const char* name;                                       // of the file it failed on
    std::vector<std::pair<std::string, std::string>> left;  // the files there afterwards
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.what; }

class WriteFailures : public ::testing::TestWithParam<FailureCase> {};

// Each call failing once: the run stops there with the call's error number
// (1 when the system gave none), the failure is reported once, every file
// opened is closed, the files before it stay whole, the one it failed on
// keeps what reached it, and no file after it is made.
TEST_P(WriteFailures, StopAtTheFailingCallAndReportItOnce) {
    const FailureCase& c = GetParam();
    const Collection set(kThreePuzzles);
    MemoryOutputFiles files(c.failure);
    g_reported.clear();
    const WriteOutcome outcome = write_puzzle_files(set, kThreePuzzles.data(), "my.set.txt",
                                                    WriterOptions{}, keep_report, files);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_TRUE(outcome.files_begun);
    ASSERT_EQ(g_reported.size(), 1u);
    EXPECT_EQ(g_reported[0].step, c.step);
    EXPECT_EQ(g_reported[0].file_name, c.name);
    EXPECT_EQ(g_reported[0].error, c.failure.error);
    EXPECT_EQ(files.open_handles(), 0u);
    EXPECT_EQ(files.files(), (std::map<std::string, std::string>(c.left.begin(), c.left.end())));
}

const std::string kFirst = "HEAD\r\n\r\n; 1\r\n#@#\r\n";
const std::string kSecond = "HEAD\r\n\r\n; 2\n#.#\r\n";
const std::string kThird = "HEAD\r\n\r\n; 3\r#$#\r\n";
using C = MemoryOutputFiles::Call;

INSTANTIATE_TEST_SUITE_P(
    EachCall, WriteFailures,
    ::testing::Values(
        FailureCase{
            "first_create", {C::create, 1, EACCES}, EACCES, WriteStep::open, "my.set_1.xsb", {}},
        FailureCase{"last_create",
                    {C::create, 3, ENOSPC},
                    ENOSPC,
                    WriteStep::open,
                    "my.set_3.xsb",
                    {{"my.set_1.xsb", kFirst}, {"my.set_2.xsb", kSecond}}},
        FailureCase{"first_write_nothing_kept",
                    {C::write, 1, EIO},
                    EIO,
                    WriteStep::write,
                    "my.set_1.xsb",
                    {{"my.set_1.xsb", ""}}},
        FailureCase{"second_write_part_kept",
                    {C::write, 2, ENOSPC, 7},
                    ENOSPC,
                    WriteStep::write,
                    "my.set_2.xsb",
                    {{"my.set_1.xsb", kFirst}, {"my.set_2.xsb", "HEAD\r\n\r"}}},
        FailureCase{"write_without_a_reason",
                    {C::write, 3, 0, 1},
                    1,
                    WriteStep::write,
                    "my.set_3.xsb",
                    {{"my.set_1.xsb", kFirst}, {"my.set_2.xsb", kSecond}, {"my.set_3.xsb", "H"}}},
        FailureCase{"first_close",
                    {C::close, 1, EIO},
                    EIO,
                    WriteStep::close,
                    "my.set_1.xsb",
                    {{"my.set_1.xsb", kFirst}}},
        FailureCase{
            "last_close_without_a_reason",
            {C::close, 3, 0},
            1,
            WriteStep::close,
            "my.set_3.xsb",
            {{"my.set_1.xsb", kFirst}, {"my.set_2.xsb", kSecond}, {"my.set_3.xsb", kThird}}}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace cratewise
