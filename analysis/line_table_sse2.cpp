// SPDX-License-Identifier: MIT
// The line scan with SSE2, the baseline of every x86-64 processor.
#if defined(__SSE2__)
#define CRATEWISE_SCAN_USES_SSE2 1
#endif
#define CRATEWISE_SCAN_ISA sse2
#include "line_scan.h"
