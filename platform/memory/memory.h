// SPDX-License-Identifier: MIT
// What the system does with the memory of large buffers, and advice to it
// about them; the analysis library uses it too, so it stands apart from the
// tool's file and console calls. One file per platform: memory_posix.cpp and
// memory_windows.cpp.
#pragma once

#include <cstddef>

namespace cratewise::platform {

// Asks the system to back a large buffer just allocated, which will be read
// and written from end to end, with huge pages where it has them: far fewer
// page faults for the input, the line table and the layout of a big
// collection. Only advice: it never fails.
void ask_for_huge_pages(void* buffer, std::size_t size);

// Whether the pages of a large allocation that are never written cost
// nothing: the system hands out address space lazily, backs only the pages
// written, and has address space to spare. True on 64-bit systems other than
// Windows, which charges a block's every page to the commit limit at once;
// false on 32-bit targets (wasm32 included, whose memory never shrinks),
// where such a block would take the room the rest of the work needs.
bool untouched_pages_are_free();

}  // namespace cratewise::platform
