// SPDX-License-Identifier: MIT
// Failures while writing puzzle files: the message, a non-zero status, earlier
// files kept and no later file attempted.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "tests/e2e/scratch_dir.h"
#include "tests/e2e/tool_runner.h"

namespace cratewise::e2e {
namespace {

namespace fs = std::filesystem;

// Runs the tool on a three-puzzle set in a scratch directory with something in the way of one
// output file or one allocation, then compares its output, its exit status and the files left
// behind. The fixture writes this set as set.txt before a test body starts; the header search test
// takes a set and directory of its own. The expected status is the errno value of the failure, the
// same value call_failure gets for the message.
const std::string kSet = "; 1\n#@$.#\n\n; 2\n#.$@#\n\n; 3\n#@*#\n";

class WriteFailure : public ::testing::Test {
  protected:
    void SetUp() override {
        if (testing_windows_build()) GTEST_SKIP() << "needs POSIX directories and devices";
        write_file(dir_ / "set.txt", kSet);
    }
    ScratchDir dir_;
};

TEST_F(WriteFailure, OutputNameThatIsADirectory) {
    // A directory under the output's name makes the open itself fail, and does so for root too,
    // which permission bits would not stop.
    fs::create_directory(dir_ / "set_2.xsb");
    const ToolRun run = run_tool(dir_.path(), {"set.txt"});
    // The summary counts the puzzles found, not the files written: it says 3 although set_1.xsb is
    // the one file that was made.
    EXPECT_EQ(run.out, banner() + call_failure("fopen(\"set_2.xsb\",\"wb\")", EISDIR) +
                           "Cratewise: set.txt 3 puzzles.\n");
    EXPECT_EQ(run.status, EISDIR);
    EXPECT_EQ(read_file(dir_ / "set_1.xsb"), "; 1\n#@$.#\n");
    EXPECT_FALSE(fs::exists(dir_ / "set_3.xsb"));
    EXPECT_EQ(read_file(dir_ / "set.txt"), kSet);
}

TEST_F(WriteFailure, OutputNameLinkedToAFullDevice) {
    // /dev/full can be opened, and writing to it fails with ENOSPC, so this failure comes one step
    // later than the directory's.
    fs::create_symlink("/dev/full", dir_ / "set_2.xsb");
    const ToolRun run = run_tool(dir_.path(), {"-q", "set.txt"});
    EXPECT_EQ(run.out, call_failure("fwrite(set_2.xsb)", ENOSPC));
    EXPECT_EQ(run.status, ENOSPC);
    EXPECT_EQ(read_file(dir_ / "set_1.xsb"), "; 1\n#@$.#\n");
    EXPECT_FALSE(fs::exists(dir_ / "set_3.xsb"));
    EXPECT_EQ(read_file(dir_ / "set.txt"), kSet);
}

TEST_F(WriteFailure, CloseThatFailsEndsTheWalk) {
    if (!can_inject_faults()) GTEST_SKIP() << "needs LD_PRELOAD in a native run";
    const ToolRun run =
        run_tool(dir_.path(), {"set.txt"}, with_faults({{"CRATEWISE_FAIL_CLOSE", "set_2.xsb"}}));
    EXPECT_EQ(run.out, banner() + call_failure("fclose(set_2.xsb)", EIO) +
                           "Cratewise: set.txt 3 puzzles.\n");
    EXPECT_EQ(run.status, EIO);
    EXPECT_EQ(read_file(dir_ / "set_1.xsb"), "; 1\n#@$.#\n");
    // The failure comes after the open, so the second file stays on disk.
    EXPECT_TRUE(fs::exists(dir_ / "set_2.xsb"));
    EXPECT_FALSE(fs::exists(dir_ / "set_3.xsb"));
}

TEST_F(WriteFailure, NoMemoryForTheNameBuffer) {
    if (!can_inject_faults()) GTEST_SKIP() << "needs LD_PRELOAD in a native run";
    // "set" + one digit + "xsb" + underscore, dot and terminator.
    const ToolRun run =
        run_tool(dir_.path(), {"set.txt"}, with_faults({{"CRATEWISE_FAIL_NEW_SIZE", "10"}}));
    EXPECT_EQ(run.out, banner() + call_failure("malloc(10)", ENOMEM));  // and no summary
    EXPECT_EQ(run.status, ENOMEM);
    // The one entry is set.txt, so the tool gave up before it created set_1.xsb.
    EXPECT_EQ(read_tree(dir_.path()).size(), 1u);
}

// Without memory for the header search the files are still written, only
// without a header, and the status says that memory ran out.
TEST(HeaderSearch, NoMemoryWritesTheFilesWithoutAHeader) {
    if (!can_inject_faults()) GTEST_SKIP() << "needs LD_PRELOAD in a native run";
    const std::string set = "Set\n; 1\n#@$.#\n\n; 2\n#.$@#\n\n; 3\n#@*#\n\n; 4\n#@$#\n";
    // The counts of 4 puzzles, then the histogram of counts 0 to 2.
    for (const std::size_t count : {4, 3}) {
        // The fault is aimed by size: with an 8-byte size_t the rounds refuse 32 bytes, then 24.
        const std::string size = std::to_string(count * sizeof(std::size_t));
        SCOPED_TRACE(size);
        ScratchDir dir;
        write_file(dir / "set.txt", set);
        const ToolRun run = run_tool(dir.path(), {"-q", "set.txt"},
                                     with_faults({{"CRATEWISE_FAIL_NEW_SIZE", size}}));
        EXPECT_EQ(run.out, "Cratewise: Out of memory.\n");
        EXPECT_EQ(run.status, ENOMEM);
        // With the search failed, the set's name stays in puzzle 1 as ordinary text above the map,
        // and puzzle 4 goes without it.
        EXPECT_EQ(read_file(dir / "set_1.xsb"), "Set\n; 1\n#@$.#\n");
        EXPECT_EQ(read_file(dir / "set_4.xsb"), "; 4\n#@$#\n");
    }
}

}  // namespace
}  // namespace cratewise::e2e
