// SPDX-License-Identifier: MIT
// The choice of the line scan's build: what CRATEWISE_SIMD asks for, and
// what this run took. The suite runs once per path the machine has, so the
// run's own choice must be the one its environment names.
#include "scan_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cratewise/collection.h"
#include "cratewise/cratewise.h"

namespace cratewise {
namespace {

TEST(ScanChoice, FromTheSetting) {
    const ScanPath best = best_scan_path();
    struct Case {
        const char* setting;
        ScanRequest request;
    };
    const std::vector<Case> cases = {
        {nullptr, ScanRequest::unset},         {"", ScanRequest::unset},
        {"scalar", ScanRequest::honoured},     {"sse3", ScanRequest::unknown},
        {"AVX2", ScanRequest::unknown},        {"avx2 ", ScanRequest::unknown},
        {"scalar,sse2", ScanRequest::unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "(unset)");
        const ScanChoice choice = choose_scan_path(c.setting);
        EXPECT_EQ(choice.request, c.request);
        EXPECT_EQ(choice.path, c.request == ScanRequest::honoured ? ScanPath::scalar : best);
    }
    for (const ScanPath path : {ScanPath::sse2, ScanPath::avx2}) {
        const ScanChoice choice = choose_scan_path(scan_path_name(path));
        if (scan_path_available(path)) {
            EXPECT_EQ(choice.request, ScanRequest::honoured);
            EXPECT_EQ(choice.path, path);
        } else {
            EXPECT_EQ(choice.request, ScanRequest::unavailable);
            EXPECT_EQ(choice.path, best);
        }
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

// The library reports the same choice as the analysis makes.
TEST(ScanChoice, ThisRunFollowsItsEnvironment) {
    const char* setting = std::getenv("CRATEWISE_SIMD");
    const std::string used = setting && *setting ? setting : scan_path_name(best_scan_path());
    SCOPED_TRACE(used);
    EXPECT_EQ(scan_path_name(scan_choice().path), used);
    EXPECT_EQ(std::string(simd_path()), used);
    EXPECT_EQ(std::string(cratewise_simd_path()), used);
    EXPECT_EQ(simd_request(), setting && *setting ? SimdRequest::honoured : SimdRequest::unset);
    EXPECT_EQ(cratewise_simd_request(),
              setting && *setting ? CRATEWISE_SIMD_HONOURED : CRATEWISE_SIMD_UNSET);
}

}  // namespace
}  // namespace cratewise
