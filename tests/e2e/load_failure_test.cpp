// SPDX-License-Identifier: MIT
// Failures while loading the input: each prints its message and ends the run
// with the error number of the failed call.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/scratch_dir.h"
#include "tests/e2e/tool_runner.h"

namespace cratewise::e2e {
namespace {

namespace fs = std::filesystem;

// The first of paths that exists, or "".
std::string first_existing(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        if (fs::exists(path)) return path;
    }
    return "";
}

class LoadFailure : public ::testing::Test {
  protected:
    void SetUp() override {
        if (testing_windows_build()) GTEST_SKIP() << "needs Linux system files and limits";
    }
    ScratchDir dir_;
};

// sysfs attributes report a size of one page but hold a few bytes: the read
// comes up short without the system setting an error number.
TEST_F(LoadFailure, ShortReadWithoutAnErrorNumberIsStillAFailure) {
    const std::string path = first_existing(
        {"/sys/devices/system/cpu/online", "/sys/kernel/mm/transparent_hugepage/enabled"});
    if (path.empty()) GTEST_SKIP() << "no sysfs here";
    struct stat status;
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    const ToolRun run = run_tool(dir_.path(), {"-q", path});
    EXPECT_EQ(run.out, "Cratewise: fread(" + path + "," + std::to_string(status.st_size) +
                           "): 0: " + std::strerror(0) + "\n");
    EXPECT_EQ(run.status, 1);
}

// Write-only sysfs attributes cannot be opened for reading, even by root.
TEST_F(LoadFailure, InputThatCannotBeOpened) {
    const std::string path = first_existing({"/sys/bus/platform/uevent", "/sys/bus/cpu/uevent"});
    if (path.empty()) GTEST_SKIP() << "no write-only sysfs attribute here";
    const ToolRun run = run_tool(dir_.path(), {"-q", path});
    EXPECT_EQ(run.out, call_failure("fopen(" + path + ")", EACCES));
    EXPECT_EQ(run.status, EACCES);
}

TEST_F(LoadFailure, InputTooLargeForMemory) {
    if (memory_limits_unreliable()) GTEST_SKIP() << "sanitizers reserve their own address space";
    const std::uint64_t size = 1ull << 30;
    write_file(dir_ / "big.txt", "");
    fs::resize_file(dir_ / "big.txt", size);  // sparse: no disk used
    const ToolRun run = run_tool(dir_.path(), {"-q", "big.txt"}, memory_limited(512ull << 20));
    EXPECT_EQ(run.out, call_failure("malloc(" + std::to_string(size) + ")", ENOMEM));
    EXPECT_EQ(run.status, ENOMEM);
}

TEST_F(LoadFailure, LineTableTooLargeForMemory) {
    if (memory_limits_unreliable()) GTEST_SKIP() << "sanitizers reserve their own address space";
    const std::size_t lines = 24u << 20;
    write_file(dir_ / "lines.txt", std::string(lines, '\n'));
    const ToolRun run = run_tool(dir_.path(), {"-q", "lines.txt"}, memory_limited(256ull << 20));
    // The size asked for is the whole table: a whole number of bytes for
    // each line and for the end entry, at least 8 (the offset) and at most 64.
    const std::string prefix = "Cratewise: malloc(";
    ASSERT_EQ(run.out.rfind(prefix, 0), 0u) << run.out;
    const std::size_t close = run.out.find(')');
    ASSERT_NE(close, std::string::npos) << run.out;
    const std::uint64_t table_bytes =
        std::stoull(run.out.substr(prefix.size(), close - prefix.size()));
    EXPECT_EQ(table_bytes % (lines + 1), 0u) << run.out;
    EXPECT_GE(table_bytes / (lines + 1), 8u) << run.out;
    EXPECT_LE(table_bytes / (lines + 1), 64u) << run.out;
    EXPECT_EQ(run.out, call_failure("malloc(" + std::to_string(table_bytes) + ")", ENOMEM));
    EXPECT_EQ(run.status, ENOMEM);
    EXPECT_EQ(read_tree(dir_.path()).size(), 1u);
}

// Where size_t has 32 bits, the table of 2^28 lines and its end entry is
// 4 GiB and 16 bytes: a size that cannot be allocated at all, however much
// memory there is, and that a 32-bit multiplication would wrap to 16 bytes.
TEST_F(LoadFailure, LineTableLargerThanTheAddressSpace) {
    if (sizeof(void*) != 4)
        GTEST_SKIP() << "the table of so many lines fits a 64-bit address space";
    if (memory_limits_unreliable()) GTEST_SKIP() << "too slow under a runner";
    const std::size_t lines = std::size_t{1} << 28;
    write_file(dir_ / "lines.txt", std::string(lines, '\n'));
    const ToolRun run = run_tool(dir_.path(), {"-q", "lines.txt"});
    EXPECT_EQ(run.out, call_failure("malloc(4294967312)", ENOMEM));
    EXPECT_EQ(run.status, ENOMEM);
    EXPECT_EQ(read_tree(dir_.path()).size(), 1u);
}

// A file larger than any 32-bit allocation is refused as memory that cannot
// be had, whatever the size of the system's file offsets; on 64-bit
// systems it would be read whole, so only 32-bit builds run it. The file is
// sparse: it takes no room on the disk.
TEST_F(LoadFailure, FileLargerThanTheAddressSpaceIsOutOfMemory) {
    if (sizeof(void*) != 4) GTEST_SKIP() << "such a file is read whole on 64-bit systems";
    const std::uint64_t size = std::uint64_t{5} << 30;
    write_file(dir_ / "sparse.txt", "#\n");
    std::error_code failed;
    fs::resize_file(dir_ / "sparse.txt", size, failed);
    if (failed) GTEST_SKIP() << "no sparse file here: " << failed.message();
    const ToolRun run = run_tool(dir_.path(), {"-q", "sparse.txt"});
    EXPECT_EQ(run.out, call_failure("malloc(" + std::to_string(size) + ")", ENOMEM));
    EXPECT_EQ(run.status, ENOMEM);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 1);
}

// Few lines, but long ones: a table with an entry for every byte would not
// fit under the limit, so the tool must count the lines and make do with a
// table of their number.
TEST_F(LoadFailure, LongLinesSplitWhereATableForEveryByteWouldNotFit) {
    if (memory_limits_unreliable()) GTEST_SKIP() << "sanitizers reserve their own address space";
    const std::string note(40u << 20, 'n');
    const std::string first = "Title 1\n#@$.#\n" + note + "\n";
    const std::string second = "Title 2\n#.$@#\n";
    write_file(dir_ / "long.txt", first + "\n" + second);
    const ToolRun run = run_tool(dir_.path(), {"-q", "long.txt"}, memory_limited(256ull << 20));
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.status, 0);
    const auto files = read_tree(dir_.path());
    ASSERT_EQ(files.size(), 3u);
    EXPECT_TRUE(files.count("long_1.xsb") && files.at("long_1.xsb") == first);
    EXPECT_TRUE(files.count("long_2.xsb") && files.at("long_2.xsb") == second);
}

}  // namespace
}  // namespace cratewise::e2e
