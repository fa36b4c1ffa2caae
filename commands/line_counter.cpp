// SPDX-License-Identifier: MIT
#include "line_counter.h"

#include <cstring>

namespace cratewise {

namespace {

// The LFs in [begin, end), counted in runs of 255 bytes into a byte: a loop
// the compiler turns into vector compares that add up many bytes a step,
// which a wider count would have to widen first, at several steps a byte.
std::size_t count_line_feeds(const char* begin, const char* end) {
    std::size_t count = 0;
    constexpr std::size_t kRun = 255;
    while (begin < end) {
        const std::size_t left = static_cast<std::size_t>(end - begin);
        const std::size_t length = left < kRun ? left : kRun;
        unsigned char run = 0;
        for (std::size_t i = 0; i < length; ++i) run += begin[i] == '\n' ? 1 : 0;
        count += run;
        begin += length;
    }
    return count;
}

}  // namespace

std::size_t LineCounter::line_of(std::size_t position) {
    if (position > text_.size()) position = text_.size();
    if (position < counted_up_to_) {
        counted_up_to_ = 0;
        line_ = 1;
    }
    const char* const data = text_.data();
    const char* const text_end = data + text_.size();
    const char* const from = data + counted_up_to_;
    const char* const to = data + position;
    line_ += count_line_feeds(from, to);
    // A CR followed by an LF is one line end, counted at its LF; a lone CR
    // ends a line of its own. Most texts have none, which memchr finds out
    // at once.
    for (const char* at = from; at < to;) {
        const void* found = std::memchr(at, '\r', static_cast<std::size_t>(to - at));
        if (!found) break;
        const char* const cr = static_cast<const char*>(found);
        if (cr + 1 >= text_end || cr[1] != '\n') ++line_;
        at = cr + 1;
    }
    counted_up_to_ = position;
    return line_;
}

}  // namespace cratewise
