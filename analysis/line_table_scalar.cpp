// SPDX-License-Identifier: MIT
// The line scan without SIMD: every byte is looked up in the class table.
#define CRATEWISE_SCAN_ISA scalar
#include "line_scan.h"
