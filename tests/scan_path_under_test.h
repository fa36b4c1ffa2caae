// SPDX-License-Identifier: MIT
// The scan path a test run is held to: CTest runs the tests once more under
// each path the machine has, naming it in CRATEWISE_SIMD. The library reads
// no environment, so the tests pass the choice on themselves.
#pragma once

#include <cstdlib>

#include "cratewise/cratewise.h"
#include "scan_paths.h"

namespace cratewise::testing {

// The path CRATEWISE_SIMD names, or the best one when it names none here.
inline cratewise_scan_path scan_path_under_test() {
    cratewise_scan_path path = CRATEWISE_SCAN_BEST;
    const char* setting = std::getenv("CRATEWISE_SIMD");
    if (setting) cratewise_scan_path_named(setting, &path);
    return path;
}

inline ScanPath internal_scan_path_under_test() {
    ScanPath path = best_scan_path();
    const char* setting = std::getenv("CRATEWISE_SIMD");
    if (setting) scan_path_named(setting, path);
    return path;
}

}  // namespace cratewise::testing
