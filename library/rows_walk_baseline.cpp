// SPDX-License-Identifier: MIT
// The rows-of-bits walk for the baseline instruction set.
#define CRATEWISE_ROWS_WALK_ISA baseline
#include "rows_walk_code.h"
