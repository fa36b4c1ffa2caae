// SPDX-License-Identifier: MIT
// Line numbers of positions in a collection's text, counted from 1 by the
// line ends (LF, CR LF, a lone CR) before the position. A command asks for
// its puzzles in order, so the counter goes on from the last position it
// was asked about instead of counting from the start each time: the whole
// text is read once, however many puzzles it holds.
#pragma once

#include <cstddef>
#include <string_view>

namespace cratewise {

class LineCounter {
  public:
    // The text must outlive the counter.
    explicit LineCounter(std::string_view text) : text_(text) {}

    // The line that holds the byte at position (at most the text's size).
    // Any order works; asking in increasing order costs least.
    std::size_t line_of(std::size_t position);

  private:
    std::string_view text_;
    std::size_t counted_up_to_ = 0;  // the line ends before here are counted
    std::size_t line_ = 1;           // the line at counted_up_to_
};

}  // namespace cratewise
