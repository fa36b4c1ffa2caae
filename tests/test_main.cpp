// SPDX-License-Identifier: MIT
// The main of the test programs that CTest runs once more under each scan
// path the build has, naming it in CRATEWISE_SIMD. Whether this processor
// can run that path is the library's to say, as it is for the tool, which
// refuses such a setting: a run under a path the processor lacks skips
// every test, each reported as skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "cratewise/cratewise.h"

namespace {

// Skips each test as it starts, before its fixture's SetUp or body runs.
class SkipEveryTest : public ::testing::EmptyTestEventListener {
public:
    explicit SkipEveryTest(std::string reason) : reason_(std::move(reason)) {}
    void OnTestStart(const ::testing::TestInfo&) override { GTEST_SKIP() << reason_; }

private:
    std::string reason_;
};

// True when CRATEWISE_SIMD names a path that this build or processor lacks.
bool run_names_an_unavailable_path(const char* setting) {
    if (!setting) return false;
    cratewise_scan_path path = CRATEWISE_SCAN_BEST;
    return cratewise_scan_path_named(setting, &path) == CRATEWISE_ERROR_UNAVAILABLE_SCAN_PATH;
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const char* setting = std::getenv("CRATEWISE_SIMD");
    if (run_names_an_unavailable_path(setting)) {
        ::testing::UnitTest::GetInstance()->listeners().Append(new SkipEveryTest(
            std::string("CRATEWISE_SIMD=") + setting +
            ": this processor or build cannot run that path"));
    }
    return RUN_ALL_TESTS();
}
