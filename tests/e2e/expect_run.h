// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/tool_runner.h"

namespace cratewise::e2e {

// One run of a table of them: the tool's arguments and all it should give.
struct RunCase {
    const char* name;
    std::vector<std::string> args;
    std::string out;
    std::string err;
    int status;
};

// All a run of the tool gives, checked at once: what it printed on each
// stream and how it exited. The caller's SCOPED_TRACE names the case.
inline void expect_run(const ToolRun& run, const std::string& out, const std::string& err,
                       int status) {
    EXPECT_EQ(run.out, out);
    EXPECT_EQ(run.err, err);
    EXPECT_EQ(run.status, status);
}

}  // namespace cratewise::e2e
