// SPDX-License-Identifier: MIT
// Inputs whose length shows only by reading them to their end (pipes, FIFOs,
// process substitution) and a file that grows while it is read: each splits
// into exactly the files of the same set read from a regular file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/e2e/scratch_dir.h"
#include "tests/e2e/tool_runner.h"

namespace cratewise::e2e {
namespace {

namespace fs = std::filesystem;

const fs::path kSourceDir = CRATEWISE_SOURCE_DIR;

std::string sampler() { return read_file(kSourceDir / "examples/sampler.txt"); }

// The sampler's expected files, renamed for an input whose stem is `stem`.
std::map<std::string, std::string> sampler_files(const std::string& stem) {
    std::map<std::string, std::string> files;
    for (const auto& [name, bytes] : read_tree(kSourceDir / "tests/fixtures/sampler/expected")) {
        files[stem + name.substr(std::string("sampler").size())] = bytes;
    }
    return files;
}

std::string summary(const std::string& path) { return "Cratewise: " + path + " 6 puzzles.\n"; }

class StreamInput : public ::testing::Test {
  protected:
    void SetUp() override {
        if (testing_windows_build()) GTEST_SKIP() << "needs POSIX pipes and FIFOs";
    }
    ScratchDir dir_;
};

TEST_F(StreamInput, StandardInputFromAPipe) {
    const std::string set = sampler();
    ToolOptions options;
    options.input = &set;
    const ToolRun run = run_tool(dir_.path(), {"/dev/stdin"}, options);
    EXPECT_EQ(run.out, banner() + summary("/dev/stdin"));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(read_tree(dir_.path()), sampler_files("stdin"));
}

TEST_F(StreamInput, FifoWithAWriter) {
    ASSERT_EQ(mkfifo((dir_ / "set.fifo").c_str(), 0600), 0);
    const std::string set = sampler();
    // Opening a FIFO waits for the other end, so the writer runs beside the tool.
    std::thread writer([&] {
        std::ofstream fifo(dir_ / "set.fifo", std::ios::binary);
        // In pieces, so the tool meets several short reads.
        for (std::size_t at = 0; at < set.size(); at += 100) {
            fifo << set.substr(at, 100) << std::flush;
        }
    });
    const ToolRun run = run_tool(dir_.path(), {"-q", "set.fifo"});
    // Should the tool never have opened the FIFO, a reader of our own
    // releases the writer, so the test ends either way.
    const int release = open((dir_ / "set.fifo").c_str(), O_RDONLY | O_NONBLOCK);
    writer.join();
    if (release >= 0) close(release);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.status, 0);
    auto tree = read_tree(dir_.path());
    EXPECT_EQ(tree, sampler_files("set"));
}

// Larger than the first buffer of a stream, so it has to grow several times.
TEST_F(StreamInput, LargePipeGrowsTheBuffer) {
    std::string set = "Big set\n\n";
    for (int k = 1; k <= 20000; ++k) set += "; " + std::to_string(k) + "\n#@$.#\n\n";
    ToolOptions options;
    options.input = &set;
    const ToolRun run = run_tool(dir_.path(), {"-q", "/dev/stdin"}, options);
    EXPECT_EQ(run.status, 0);
    const auto tree = read_tree(dir_.path());
    EXPECT_EQ(tree.size(), 20000u);
    EXPECT_EQ(tree.at("stdin_00001.xsb"), "Big set\n\n; 1\n#@$.#\n");
    EXPECT_EQ(tree.at("stdin_20000.xsb"), "Big set\n\n; 20000\n#@$.#\n");
}

TEST_F(StreamInput, ProcessSubstitution) {
    if (!fs::exists("/bin/bash")) GTEST_SKIP() << "needs bash";
    write_file(dir_ / "set.txt", sampler());
    const std::string tool = tool_binary();
    const ToolRun run =
        run_command(dir_.path(), {"/bin/bash", "-c", "\"$0\" -q <(cat set.txt)", tool});
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.status, 0);
    auto tree = read_tree(dir_.path());
    tree.erase("set.txt");
    // <(...) is a name like /dev/fd/63, so the stem is the descriptor's number.
    ASSERT_EQ(tree.size(), 6u);
    const std::string stem = tree.begin()->first.substr(0, tree.begin()->first.find('_'));
    EXPECT_EQ(tree, sampler_files(stem));
}

TEST_F(StreamInput, EmptyStreamIsAZeroLengthFile) {
    const ToolRun run = run_tool(dir_.path(), {"-q", "/dev/null"});
    EXPECT_EQ(run.out, "Cratewise: zero-length file (/dev/null)\n");
    EXPECT_EQ(run.status, 0);
}

TEST_F(StreamInput, EndlessInputRunsOutOfMemory) {
    if (memory_limits_unreliable()) GTEST_SKIP() << "sanitizers reserve their own address space";
    const ToolRun run = run_tool(dir_.path(), {"-q", "/dev/zero"}, memory_limited(256ull << 20));
    const std::string tail = call_failure("", ENOMEM).substr(std::string("Cratewise: ").size());
    EXPECT_EQ(run.out.rfind("Cratewise: malloc(", 0), 0u) << run.out;
    ASSERT_GE(run.out.size(), tail.size());
    EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail) << run.out;
    EXPECT_EQ(run.status, ENOMEM);
}

// The file is longer than its size said: the read goes on to its end, so the
// last puzzle is not cut.
TEST_F(StreamInput, FileThatGrewAfterItsSizeWasTaken) {
    if (!can_inject_faults()) GTEST_SKIP() << "needs LD_PRELOAD in a native run";
    write_file(dir_ / "set.txt", sampler());
    for (const char* size : {"1", "100", "400"}) {
        SCOPED_TRACE(size);
        const ToolRun run =
            run_tool(dir_.path(), {"-q", "set.txt"}, with_faults({{"CRATEWISE_STAT_SIZE", size}}));
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.status, 0);
        auto tree = read_tree(dir_.path());
        tree.erase("set.txt");
        EXPECT_EQ(tree, sampler_files("set"));
    }
}

// The file is shorter than its size said: a copy cut short is no success,
// though the system gives no error number for it, and nothing is written.
TEST_F(StreamInput, FileThatShrankAfterItsSizeWasTaken) {
    if (!can_inject_faults()) GTEST_SKIP() << "needs LD_PRELOAD in a native run";
    write_file(dir_ / "set.txt", sampler());
    const ToolRun run =
        run_tool(dir_.path(), {"-q", "set.txt"}, with_faults({{"CRATEWISE_STAT_SIZE", "100000"}}));
    EXPECT_EQ(run.out, call_failure("fread(set.txt,100000)", 0));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(read_tree(dir_.path()).size(), 1u);
}

}  // namespace
}  // namespace cratewise::e2e
