// SPDX-License-Identifier: MIT
// The ways of scanning a text for its lines, one per instruction set. Each
// finds the same lines; a caller names one, or takes the widest there is.
#pragma once

namespace cratewise {

enum class ScanPath { scalar, sse2, avx2 };

// The widest path this build and processor have, found once.
ScanPath best_scan_path();

}  // namespace cratewise
