// SPDX-License-Identifier: MIT
// Bringing the whole input into memory, then handing it to the split.
#pragma once

#include "run_settings.h"

namespace cratewise {

// Loads the whole input at path (as typed: it is what messages print) and
// splits it. A regular file is read in one piece of its size; a pipe, FIFO
// or device, and a file that grew since its size was taken, are read on to
// their end. Returns the exit status: 0, or the error number of the failure.
int load_collection(const char* path, const RunSettings& settings);

}  // namespace cratewise
