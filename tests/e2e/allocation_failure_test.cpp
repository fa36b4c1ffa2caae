// SPDX-License-Identifier: MIT
// Every allocation of a whole run made to fail, one run for each: from the
// copies of the arguments to the last file's name, the tool must end with
// its own message and an error status, or, where the C library makes do
// without the memory (an output buffer), as if nothing had failed. It never
// aborts and never prints on stderr.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/scratch_dir.h"
#include "tests/e2e/tool_runner.h"

namespace cratewise::e2e {
namespace {

namespace fs = std::filesystem;

const char kSet[] = "My set\n\n; 1\n#####\n#@$.#\n#####\n\n; 2\n######\n#@ $.#\n######\n";
const char kSaid[] = "fault: this allocation failed\n";

void remove_outputs(const fs::path& dir) {
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename() != "set.txt") fs::remove(entry.path());
    }
}

TEST(AllocationFailure, EveryAllocationOfARunEndsItCleanly) {
    if (!can_inject_faults()) GTEST_SKIP() << "needs LD_PRELOAD on the native tool";
    ScratchDir dir;
    write_file(dir / "set.txt", kSet);
    const ToolRun whole = run_tool(dir.path(), {"set.txt"});
    ASSERT_EQ(whole.status, 0);
    const auto written = read_tree(dir.path());
    ASSERT_EQ(written.size(), 3u);

    int failed_runs = 0;
    for (int n = 1;; ++n) {
        ASSERT_LT(n, 10000) << "the run never ran out of allocations to fail";
        remove_outputs(dir.path());
        const ToolRun run = run_tool(dir.path(), {"set.txt"},
                                     with_faults({{"CRATEWISE_FAIL_ALLOCATION", std::to_string(n)}}));
        SCOPED_TRACE(::testing::Message() << "allocation " << n << " failed; stdout: " << run.out);
        if (run.err.empty()) {
            // The run made fewer allocations: it must have gone as before.
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(run.out, whole.out);
            EXPECT_GT(n, 1);
            break;
        }
        EXPECT_EQ(run.err, kSaid);  // and nothing else: no "terminate called"
        ASSERT_NE(run.status, -1) << "the tool did not exit normally";
        if (run.status == 0) {
            EXPECT_EQ(run.out, whole.out);
            EXPECT_EQ(read_tree(dir.path()), written);
        } else {
            ++failed_runs;
            const std::size_t last_line = run.out.rfind('\n', run.out.size() - 2);
            const std::string last = run.out.substr(last_line == std::string::npos ? 0 : last_line + 1);
            EXPECT_EQ(last.rfind("Cratewise: ", 0), 0u);
        }
    }
    EXPECT_GT(failed_runs, 0);
}

}  // namespace
}  // namespace cratewise::e2e
