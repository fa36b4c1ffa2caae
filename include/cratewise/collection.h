// Cratewise as a library: where the header and each puzzle of a Sokoban-family
// collection lie in its bytes, found exactly as the cratewise tool finds them.
//
//   std::string text = ...;  // the whole collection file, bytes as they are
//   cratewise::CollectionLayout layout = cratewise::find_puzzles(text.data(), text.size());
//   for (const cratewise::ByteRange& puzzle : layout.puzzles) {
//       std::string file = text.substr(layout.header.begin, layout.header.size()) +
//                          text.substr(puzzle.begin, puzzle.size());
//   }
#pragma once

#include <cstddef>
#include <vector>

namespace cratewise {

// Bytes from begin up to, not including, end.
struct ByteRange {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t size() const { return end - begin; }
};

struct CollectionLayout {
    std::size_t map_blocks = 0;  // puzzle maps found
    ByteRange header;            // always starts at 0; empty when there is none
    // One range per puzzle, in file order: its title and comment lines, its
    // map and its notes. Empty when there are fewer than two maps, as the
    // tool splits only sets of two or more puzzles.
    std::vector<ByteRange> puzzles;
};

// Analyses length bytes at data. Throws std::bad_alloc when memory runs out.
CollectionLayout find_puzzles(const char* data, std::size_t length);

}  // namespace cratewise
