// SPDX-License-Identifier: MIT
// Advice to the system about large buffers; the analysis library uses it
// too, so it stands apart from the tool's file and console calls. One file
// per platform: memory_posix.cpp and memory_windows.cpp.
#pragma once

#include <cstddef>

namespace cratewise::platform {

// Tells the system that a large buffer just allocated will be read and
// written from end to end, so it may back it with large pages: far fewer page
// faults for the input, the line table and the layout of a big collection.
// Only advice: it never fails.
void advise_sequential_use(void* buffer, std::size_t size);

}  // namespace cratewise::platform
