// SPDX-License-Identifier: MIT
// Cratewise as a C++ library: where the header and each puzzle of a
// Sokoban-family collection (Sokoban, Hexoban, Trioban) lie in its bytes,
// found exactly as the cratewise tool finds them. The library reads only the
// bytes it is given, prints nothing and touches no file.
//
//   std::string text = ...;  // the whole collection file, bytes as they are
//   const cratewise::CollectionLayout layout = cratewise::find_puzzles(text.data(), text.size());
//   if (layout.splits) {
//       for (const cratewise::PuzzleLayout& puzzle : layout.puzzles) {
//           // What the tool writes into this puzzle's file:
//           std::string file = text.substr(0, layout.header.end) +
//                              text.substr(puzzle.whole.begin, puzzle.whole.size());
//           // Only the map rows, each with its line end:
//           std::string map = text.substr(puzzle.map.begin, puzzle.map.size());
//       }
//   }
//
// The library keeps no state between calls, so calls may run at the same
// time on different threads, also over the same text.
//
// Link with Cratewise::cratewise (the shared library) or
// Cratewise::cratewise_static (CMake), or with `pkg-config --libs cratewise`
// (for the static one, -l:libcratewise.a in place of its -lcratewise). C programs use <cratewise/cratewise.h>
// instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "cratewise/export.h"
#include "cratewise/version.h"

namespace cratewise {

// Bytes from begin up to, not including, end: always whole lines, line ends
// included.
struct ByteRange {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t size() const { return end - begin; }
    bool empty() const { return begin == end; }
};

// One puzzle. The three parts follow one another without a gap and make up
// `whole`.
struct PuzzleLayout {
    ByteRange whole;      // everything the tool writes for it after the header
    ByteRange above_map;  // title and comment lines, and a blank line between them and the map
    ByteRange map;        // the map rows
    ByteRange below_map;  // notes, and any text down to the next puzzle
};

struct CollectionLayout {
    // True with two or more maps: then the tool writes one file per puzzle,
    // and each puzzle has its lines above and below the map. With one map
    // (a single-puzzle file) its puzzle holds the map rows alone, as the
    // tool groups nothing there; with none, `puzzles` is empty.
    bool splits = false;
    // The set's own text that tops every file; it always starts at 0, and is
    // empty when there is none or when the collection does not split.
    ByteRange header;
    std::vector<PuzzleLayout> puzzles;  // one per map, in file order
    // Only with FindOptions::keep_puzzles_without_header: the header search
    // ran out of memory, so `header` is empty though the set may have one.
    bool header_search_failed = false;
    // Which rule gave the text between two maps its puzzle, decided once for
    // the whole text (only when it splits). True when the set writes each
    // title directly above its map with no blank line between puzzles: its
    // first map has a non-blank line directly above it and its last map none
    // directly below. Then the lines directly above a map are its title even
    // where they also touch the map before. False: lines that touch both
    // maps are notes of the upper puzzle.
    bool titles_touch_maps = false;
};

struct FindOptions {
    // When memory runs out in the header search alone, return the puzzles
    // with an empty header and header_search_failed set instead of throwing.
    bool keep_puzzles_without_header = false;
};

// What find_puzzles throws when memory runs out: a std::bad_alloc that also
// tells the size of the allocation it could not have. That size may exceed
// what the platform can allocate at all (where size_t has 32 bits, the
// tables of a text of a few hundred megabytes), which is no less a lack of
// memory.
class CRATEWISE_EXPORT OutOfMemory : public std::bad_alloc {
  public:
    explicit OutOfMemory(std::uint64_t requested_bytes) noexcept : bytes_(requested_bytes) {}
    std::uint64_t requested_bytes() const noexcept { return bytes_; }
    const char* what() const noexcept override { return "cratewise: out of memory"; }

  private:
    std::uint64_t bytes_;
};

// Analyses length bytes at data, which may hold any bytes at all. Throws
// OutOfMemory when memory runs out, whether for its own tables, for the
// header search or for the result; nothing is printed.
CRATEWISE_EXPORT CollectionLayout find_puzzles(const char* data, std::size_t length);
CRATEWISE_EXPORT CollectionLayout find_puzzles(const char* data, std::size_t length,
                                               const FindOptions& options);

// The name of the file the tool writes for puzzle k of n (1 <= k <= n) of
// the collection called input_name: its stem (the base name after the last
// "/", "\" or ":", on every platform, up to its last "."), "_", k in
// decimal zero-padded to the number of digits of n, ".", extension (as
// given: without its dot). "sets/levels.txt", "xsb", 3 of 12 gives
// "levels_03.xsb". Throws std::invalid_argument when k is outside 1..n.
CRATEWISE_EXPORT std::string puzzle_file_name(std::string_view input_name,
                                              std::string_view extension, std::uint64_t k,
                                              std::uint64_t n);

// The same into a caller's buffer, for many names without an allocation
// each: returns the name's length (without a terminator), and writes the
// name and a terminating NUL only when capacity is larger than that. Every
// name of one n has the same length, so a call with capacity 0 sizes a
// buffer for them all.
CRATEWISE_EXPORT std::size_t puzzle_file_name(std::string_view input_name,
                                              std::string_view extension, std::uint64_t k,
                                              std::uint64_t n, char* buffer, std::size_t capacity);

// The build of the line scan in use: "scalar" (no SIMD), "sse2" or "avx2".
// The environment variable CRATEWISE_SIMD, read once at the first call
// that scans, names the one to use; unset or empty, the widest the processor
// has is used, and so it is when the variable names no build or one this
// build or processor lacks (see simd_request). The bytes found are the same
// with every build.
CRATEWISE_EXPORT const char* simd_path();

// What became of CRATEWISE_SIMD.
enum class SimdRequest {
    unset,        // not set, or empty
    honoured,     // simd_path() is the build it names
    unknown,      // it names none of "scalar", "sse2" and "avx2"
    unavailable,  // this library or the processor lacks the build it names
};
CRATEWISE_EXPORT SimdRequest simd_request();

// CRATEWISE_VERSION_STRING of the library that was linked, which may be
// newer than the header a program was built with.
CRATEWISE_EXPORT const char* version();

}  // namespace cratewise
