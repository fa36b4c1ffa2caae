// SPDX-License-Identifier: MIT
// What the command line decides for the whole run: set once before loading,
// only read afterwards.
#pragma once

#include "cratewise/cratewise.h"

namespace cratewise {

struct RunSettings {
    bool quiet = false;             // no banner and no summary line
    const char* extension = CRATEWISE_DEFAULT_EXTENSION;  // of every output file, as typed
    cratewise_scan_path scan_path = CRATEWISE_SCAN_BEST;  // from CRATEWISE_SIMD
};

}  // namespace cratewise
