// SPDX-License-Identifier: MIT
// The choice of the line scan's build: what a name stands for, which builds
// this machine runs, and that the suite's own runs under each path are held
// to the path they name.
#include "scan_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/scan_path_under_test.h"

namespace cratewise {
namespace {

TEST(ScanChoice, FromTheName) {
    struct Case {
        const char* name;
        ScanPathLookup lookup;
    };
    const std::vector<Case> cases = {
        {"", ScanPathLookup::found},          {"scalar", ScanPathLookup::found},
        {"sse3", ScanPathLookup::unknown},    {"AVX2", ScanPathLookup::unknown},
        {"avx2 ", ScanPathLookup::unknown},   {"scalar,sse2", ScanPathLookup::unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScanPath path = ScanPath::sse2;
        EXPECT_EQ(scan_path_named(c.name, path), c.lookup);
        if (c.lookup == ScanPathLookup::found) {
            EXPECT_EQ(path, *c.name ? ScanPath::scalar : best_scan_path());
        } else {
            EXPECT_EQ(path, ScanPath::sse2) << "left as it was";
        }
    }
    for (const ScanPath path : {ScanPath::sse2, ScanPath::avx2}) {
        ScanPath named = ScanPath::scalar;
        EXPECT_EQ(scan_path_named(scan_path_name(path), named),
                  scan_path_available(path) ? ScanPathLookup::found : ScanPathLookup::unavailable);
    }
}

TEST(ScanChoice, BestIsTheWidestAvailable) {
    const ScanPath best = best_scan_path();
    EXPECT_TRUE(scan_path_available(best));
    if (scan_path_available(ScanPath::avx2)) {
        EXPECT_EQ(best, ScanPath::avx2);
    }
    EXPECT_TRUE(scan_path_available(ScanPath::scalar));
}

// The runs CTest makes under each path really are held to it: a suite that
// quietly fell back to the best path would test one path many times.
TEST(ScanChoice, ThisRunIsHeldToThePathItNames) {
    const char* setting = std::getenv("CRATEWISE_SIMD");
    if (!setting || !*setting) GTEST_SKIP() << "no path named for this run";
    EXPECT_EQ(std::string(scan_path_name(testing::internal_scan_path_under_test())), setting);
    EXPECT_EQ(std::string(cratewise_scan_path_name(testing::scan_path_under_test())), setting);
}

}  // namespace
}  // namespace cratewise
