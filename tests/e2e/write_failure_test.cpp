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
    fs::create_directory(dir_ / "set_2.xsb");
    const ToolRun run = run_tool(dir_.path(), {"set.txt"});
    EXPECT_EQ(run.out, banner() + call_failure("fopen(\"set_2.xsb\",\"wb\")", EISDIR) +
                           "Cratewise: set.txt 3 puzzles.\n");
    EXPECT_EQ(run.status, EISDIR);
    EXPECT_EQ(read_file(dir_ / "set_1.xsb"), "; 1\n#@$.#\n");
    EXPECT_FALSE(fs::exists(dir_ / "set_3.xsb"));
    EXPECT_EQ(read_file(dir_ / "set.txt"), kSet);
}

TEST_F(WriteFailure, OutputNameLinkedToAFullDevice) {
    fs::create_symlink("/dev/full", dir_ / "set_2.xsb");
    const ToolRun run = run_tool(dir_.path(), {"-q", "set.txt"});
    EXPECT_EQ(run.out, call_failure("fwrite(set_2.xsb)", ENOSPC));
    EXPECT_EQ(run.status, ENOSPC);
    EXPECT_EQ(read_file(dir_ / "set_1.xsb"), "; 1\n#@$.#\n");
    EXPECT_FALSE(fs::exists(dir_ / "set_3.xsb"));
    EXPECT_EQ(read_file(dir_ / "set.txt"), kSet);
}

}  // namespace
}  // namespace cratewise::e2e
