// SPDX-License-Identifier: MIT
// The canonical text off rows of bits for the baseline instruction set.
#define CRATEWISE_BIT_ROWS_ISA baseline
#include "identity_from_bit_rows_code.h"
