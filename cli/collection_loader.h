// Bringing a collection file into memory and driving the split over it.
#pragma once

#include <cstddef>

#include "cli/run_settings.h"

namespace cratewise {

// Loads the whole file at path (as typed: it is what messages print) and
// splits it. Returns the exit status: 0, or the error number of the failure.
int load_collection(const char* path, const RunSettings& settings);

// Builds and analyses the line table of the loaded text and writes the puzzle
// files. Returns 0, or the error number of a failure that stopped the split.
int split_collection(const char* path, const char* data, std::size_t length,
                     const RunSettings& settings);

}  // namespace cratewise
