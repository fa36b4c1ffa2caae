// SPDX-License-Identifier: MIT
#include <sys/mman.h>

#include <cstdint>

#include "memory.h"

namespace cratewise::platform {

void ask_for_huge_pages(void* buffer, std::size_t size) {
#ifdef MADV_HUGEPAGE
    // Only whole large pages inside the buffer can be backed by them.
    constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(buffer);
    const std::uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t last = (begin + size) & ~(kLargePage - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)buffer;
    (void)size;
#endif
}

bool untouched_pages_are_free() { return sizeof(void*) >= 8; }

}  // namespace cratewise::platform
