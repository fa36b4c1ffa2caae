// SPDX-License-Identifier: MIT
#include "memory.h"

namespace cratewise::platform {

// Windows has no such advice for ordinary allocations.
void advise_sequential_use(void*, std::size_t) {}

}  // namespace cratewise::platform
