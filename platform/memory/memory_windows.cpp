// SPDX-License-Identifier: MIT
#include "memory.h"

namespace cratewise::platform {

// Windows has no such advice for ordinary allocations.
void ask_for_huge_pages(void*, std::size_t) {}

// Windows charges every page of a block to the commit limit when it is
// allocated, written or not.
bool untouched_pages_are_free() { return false; }

}  // namespace cratewise::platform
