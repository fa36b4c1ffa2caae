// SPDX-License-Identifier: MIT
#include "line_counter.h"

#include <cstring>

namespace cratewise {

std::size_t LineCounter::line_of(std::size_t position) {
    if (position > text_.size()) position = text_.size();
    if (position < counted_up_to_) {
        counted_up_to_ = 0;
        line_ = 1;
    }
    const char* const data = text_.data();
    for (std::size_t at = counted_up_to_; at < position; ++at) {
        const char byte = data[at];
        // A CR followed by an LF is one line end, counted at its LF.
        if (byte == '\n' || (byte == '\r' && (at + 1 >= text_.size() || data[at + 1] != '\n'))) {
            ++line_;
        }
    }
    counted_up_to_ = position;
    return line_;
}

}  // namespace cratewise
