// SPDX-License-Identifier: MIT
// Line tables for the tests, filled with a poison pattern before the
// analysis writes them. The analysis's own table comes from malloc, whose
// fresh pages are zero: an entry it forgets to write would read as a plain
// line of puzzle 0 in a zero-filled test table too, and pass unseen.
#pragma once

#include <cstring>
#include <vector>

#include "line_table.h"

namespace cratewise::testing {

// No real entry has these bytes: its start is far past any text, it is
// blank and a map row at once, and its puzzle is negative.
inline constexpr unsigned char kPoisonByte = 0xA5;

inline std::vector<LineEntry> poisoned_table(std::size_t entries) {
    std::vector<LineEntry> table(entries);
    std::memset(static_cast<void*>(table.data()), kPoisonByte, entries * sizeof(LineEntry));
    return table;
}

}  // namespace cratewise::testing
