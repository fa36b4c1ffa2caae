// SPDX-License-Identifier: MIT
// The line scan with AVX2, BMI1, BMI2 and LZCNT, compiled with them enabled
// where the compiler can target them and only called when the processor has
// them.
#if defined(__AVX2__) && defined(__BMI__) && defined(__BMI2__) && defined(__LZCNT__)
#define CRATEWISE_SCAN_USES_AVX2 1
#endif
#define CRATEWISE_SCAN_ISA avx2
#include "line_scan.h"
