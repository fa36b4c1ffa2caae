// SPDX-License-Identifier: MIT
// A narrow Sokoban map's bytes sorted by kind all at once, an array of bits
// for each kind, before any row is looked at: the rows are then cut out of
// the arrays at their line ends, a few words a row, with no branch on the
// bytes. Sorting row by row instead stops at each row's end, a jump that
// goes one way or the other as the rows' lengths fall, and a guessed wrong
// jump costs more than the sorting of the row.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "scan_path.h"

namespace cratewise {

// The most bytes such a map has: 64 rows of at most 62 cells, each with a
// line end of two bytes at most.
constexpr std::size_t kMapTextBytes = 64 * 64;

// Bit i (bit i % 64 of word i / 64) of each array is byte i of the map.
// row_ends are the line ends but the LF of each CR LF, one a row; past the
// map's last byte they have 128 bits more set at least, the end of a last
// row with no line end among them. The other arrays' bits past the map are
// anything, and their reader keeps only the bits of its row. Whole words, written as wholes: a read of a
// word just written then takes it from the store on its way, where a read
// across smaller writes would wait for them all to reach the cache.
struct MapTextBits {
    static constexpr std::size_t kWords = kMapTextBytes / 64 + 3;
    std::uint64_t walls[kWords];      // "#"
    std::uint64_t boxes[kWords];      // "$", "*"
    std::uint64_t goals[kWords];      // ".", "*", "+"
    std::uint64_t players[kWords];    // "@", "+"
    std::uint64_t row_ends[kWords];  // LF, CR, but a LF right after a CR
    std::uint64_t cr_lf[kWords];     // a CR with a LF right after it
    std::size_t box_count = 0, goal_count = 0, player_count = 0;
    bool loose_box = false;  // a "$"
};

// Sorts the `size` bytes from `map` (1 to kMapTextBytes of them; the text
// they are in ends at `text_end`, which is never read past): false when
// one is neither a cell ("# .$*@+-_") nor a line end, and the arrays are
// then left half written.
// Each way of sorting gives the same arrays; `path` chooses: 32 bytes at a
// time with AVX2 where the build has that form, 16 with SSE2, or byte by
// byte for the scalar path. A path the build has no form for takes the
// 16-byte one.
bool map_text_bits(const char* map, std::size_t size, const char* text_end, MapTextBits& bits,
                   ScanPath path);
// The forms themselves: the 16-byte one of the baseline instruction set
// (SSE2 where it has it), the byte-by-byte one where that is SSE2, and
// the AVX2 one where the build defines CRATEWISE_MAP_TEXT_HAS_AVX2, to be
// called only when the processor has AVX2, BMI1, BMI2, LZCNT and POPCNT.
bool map_text_bits_16(const char* map, std::size_t size, const char* text_end, MapTextBits& bits);
bool map_text_bits_plain(const char* map, std::size_t size, const char* text_end, MapTextBits& bits);
bool map_text_bits_avx2(const char* map, std::size_t size, const char* text_end, MapTextBits& bits);

// Bits at to at + 63 of an array, as the word: always two words read, as
// whether a row ends in the first depends on where it starts, which no
// processor could guess.
inline std::uint64_t bits_from(const std::uint64_t* bits, std::size_t at) {
    const std::size_t word = at / 64;
    const unsigned shift = at % 64;
    // Shifted in two steps, so that a shift of 0 shifts the high word out
    // whole rather than by 64, which C++ leaves undefined.
    return (bits[word] >> shift) | ((bits[word + 1] << 1) << (63 - shift));
}

// Bits at to at + 56 of an array at least, as the word's lowest: one read,
// of the 8 bytes from at / 8, where the processor keeps a word's lowest
// byte first; two, as bits_from, where it does not.
inline std::uint64_t near_bits_from(const std::uint64_t* bits, std::size_t at) {
    if constexpr (std::endian::native == std::endian::little) {
        std::uint64_t word = 0;
        std::memcpy(&word, reinterpret_cast<const unsigned char*>(bits) + at / 8, sizeof word);
        return word >> (at % 8);
    } else {
        return bits_from(bits, at);
    }
}
constexpr std::size_t kNearBits = 57;

// Bit at of an array.
inline bool bit_at(const std::uint64_t* bits, std::size_t at) {
    return ((bits[at / 64] >> (at % 64)) & 1u) != 0;
}

}  // namespace cratewise
