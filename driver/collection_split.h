// SPDX-License-Identifier: MIT
// The split of a loaded text: the library finds its puzzles, the writer
// writes their files, and what happened is reported.
#pragma once

#include <cstddef>

#include "output_files.h"
#include "run_settings.h"

namespace cratewise {

// Finds the puzzles of the loaded text with the library and writes their
// files through files (the platform's, in the current directory, unless a
// test gives its own). Returns 0, or the error number of a failure of the
// split.
int split_collection(const char* path, const char* data, std::size_t length,
                     const RunSettings& settings, OutputFiles& files = platform_output_files());

}  // namespace cratewise
