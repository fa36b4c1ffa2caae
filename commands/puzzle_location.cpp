// SPDX-License-Identifier: MIT
#include "puzzle_location.h"

#include "text_fields.h"

namespace cratewise {

// Builds the text that names a puzzle's place. The second overload gathers line, number and title
// from the puzzle and hands them to the first, which alone fixes the format.
std::string puzzle_location(std::string_view file, std::size_t line, std::size_t number,
                            std::optional<std::string_view> title) {
    std::string location(file);
    location += ':';
    location += std::to_string(line);
    location += ": puzzle ";
    location += std::to_string(number);
    // An empty title is still written, as a pair of quotes; only a missing one is left out.
    if (title) {
        location += " \"";
        append_c_escaped(location, *title);
        location += '"';
    }
    return location;
}

std::string puzzle_location(std::string_view file, std::string_view text, const Puzzle& puzzle,
                            LineCounter& lines) {
    std::optional<std::string_view> title;
    if (const std::optional<ByteRange> range = puzzle.title()) {
        title = text.substr(range->begin, range->size());
    }
    return puzzle_location(file, lines.line_of(puzzle.map().begin), puzzle.index() + 1, title);
}

}  // namespace cratewise
