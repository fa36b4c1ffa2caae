// SPDX-License-Identifier: MIT
// The driver: bringing a collection into memory, then running the analysis
// and the writer over it and reporting what happened.
#pragma once

#include <cstddef>

#include "run_settings.h"

namespace cratewise {

// Takes the scan path from the CRATEWISE_SIMD setting into settings: when it
// names no build of the line scan, or one the build or the processor lacks,
// says so and returns EINVAL, before anything is printed or written; else
// returns 0.
int take_simd_setting(RunSettings& settings);

// Loads the whole input at path (as typed: it is what messages print) and
// splits it. A regular file is read in one piece of its size; a pipe, FIFO
// or device, and a file that grew since its size was taken, are read on to
// their end. Returns the exit status: 0, or the error number of the failure.
int load_collection(const char* path, const RunSettings& settings);

// Finds the puzzles of the loaded text with the library and writes their
// files. Returns 0, or the error number of a failure of the split.
int split_collection(const char* path, const char* data, std::size_t length,
                     const RunSettings& settings);

}  // namespace cratewise
