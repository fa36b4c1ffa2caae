// SPDX-License-Identifier: MIT
#include "simd_setting.h"

#include <cerrno>
#include <cstdlib>

#include "console.h"
#include "cratewise/cratewise.h"

namespace cratewise {

int take_simd_setting(RunSettings& settings) {
    const char* setting = std::getenv("CRATEWISE_SIMD");
    // Unset keeps the scan path settings already holds; a variable set to nothing is still passed
    // to the library.
    if (!setting) return 0;
    const cratewise_status status = cratewise_scan_path_named(setting, &settings.scan_path);
    if (status == CRATEWISE_OK) return 0;
    // Every refusal but an unknown name is reported as a path that cannot run.
    print_simd_setting_refused(setting, status == CRATEWISE_ERROR_UNKNOWN_SCAN_PATH);
    return EINVAL;
}

}  // namespace cratewise
