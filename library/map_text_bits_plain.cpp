// SPDX-License-Identifier: MIT
// The 16-byte form byte by byte, for the scalar scan path where the
// baseline has SSE2 (elsewhere the baseline form is this one already).
#if defined(__SSE2__)
#define CRATEWISE_MAP_TEXT_PLAIN 1
#define CRATEWISE_MAP_TEXT_SORTER map_text_bits_plain
#include "map_text_sort16.h"
#endif
