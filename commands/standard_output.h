// SPDX-License-Identifier: MIT
// The commands' data on standard output, written in large pieces. A write
// that fails (a full disk, a closed pipe) is remembered with its error
// number, which a later flush that has nothing left to write would lose.
#pragma once

#include <string>

namespace cratewise {

// Writes out's bytes to standard output, flushed, and empties out.
void write_standard_output(std::string& out);

// Flushes standard output; when that or an earlier write failed, reports
// fwrite(stdout) with the first failure's error number on standard error
// and returns its status; else 0.
int finish_standard_output();

}  // namespace cratewise
