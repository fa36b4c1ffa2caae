// SPDX-License-Identifier: MIT
// The one setting the tool reads from its environment: CRATEWISE_SIMD, the
// way of scanning it passes to the library (which reads no environment).
#pragma once

#include "run_settings.h"

namespace cratewise {

// Takes the scan path from the CRATEWISE_SIMD setting into settings: when it
// names no build of the line scan, or one the build or the processor lacks,
// says so and returns EINVAL, before anything is printed or written; else
// returns 0.
int take_simd_setting(RunSettings& settings);

}  // namespace cratewise
