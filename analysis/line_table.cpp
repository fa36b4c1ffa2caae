// SPDX-License-Identifier: MIT
#include "line_table.h"

#include <bit>
#include <cstdint>

#include "block_masks.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cratewise {

namespace {

std::size_t block_size(std::size_t base, std::size_t length) {
    return length - base < kBlockBytes ? length - base : kBlockBytes;
}

// Rows may write floor as "-" or "_" when they hold a wall. Only lines with
// a byte outside the plain map characters get here, and most of them are
// text whose first such byte settles it, so a byte-by-byte look is cheap.
bool is_wide_map_row(const unsigned char* line, std::size_t length) {
    bool wall = false;
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned c = kByteClasses[line[i]];
        if ((c & (kWideMapChar | kTerminator)) == 0) return false;
        wall = wall || (c & kWall) != 0;
    }
    return wall;
}

}  // namespace

std::size_t count_lines(const char* data, std::size_t length) {
    if (length == 0) return 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    // Every LF ends a line, and so does every CR that no LF follows.
    std::size_t lines = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    // Byte counters that are summed before they can overflow; each step
    // also looks at the byte after its 16, so it stops one short of the end.
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), zero = _mm_setzero_si128();
    while (i + 17 <= length) {
        __m128i ends = zero;
        for (int step = 0; step < 255 && i + 17 <= length; ++step, i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i + 1));
            const __m128i line_end = _mm_or_si128(
                _mm_cmpeq_epi8(v, lf),
                _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(v, cr)));
            ends = _mm_sub_epi8(ends, line_end);
        }
        const __m128i sums = _mm_sad_epu8(ends, zero);
        lines += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                 static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    }
#endif
    for (; i < length; ++i) {
        lines += bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == length || bytes[i + 1] != '\n'));
    }
    // An unterminated last line counts too.
    const unsigned char last = bytes[length - 1];
    return lines + (last != '\r' && last != '\n');
}

void classify_lines(LineEntry* table, std::size_t count, const char* data, std::size_t length) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    LineEntry* line = table;
    LineEntry* const table_end = table + count;
    std::size_t line_start = 0;
    // What the bytes of a line that began in an earlier block have shown.
    std::uint64_t earlier_visible = 0, earlier_not_map = 0;
    auto entry = [bytes](std::size_t start, std::size_t end, std::uint64_t visible,
                         std::uint64_t not_map) {
        LineEntry e;
        e.start = start;
        e.is_blank = visible == 0;
        e.is_map_chars = not_map == 0 || is_wide_map_row(bytes + start, end - start);
        return e;
    };
    for (std::size_t base = 0; base < length && line != table_end; base += kBlockBytes) {
        const std::size_t size = block_size(base, length);
        const BlockMasks m = block_masks(bytes + base, size);
        // The last byte of each line end: an LF, or a CR that no LF follows,
        // looking into the next block for the LF of a CR LF across the edge.
        const std::uint64_t next_is_lf =
            size == kBlockBytes && base + kBlockBytes < length && bytes[base + kBlockBytes] == '\n';
        std::uint64_t ends = m.lf | (m.cr & ~((m.lf >> 1) | (next_is_lf << 63)));
        // A ';' in column one marks a comment: on its own it leaves the line
        // blank, though it is no map character.
        const std::uint64_t starts = (ends << 1) | std::uint64_t{line_start == base};
        // Lines are taken from the low bits up; the bits of each line are
        // cleared from the masks once it is stored.
        std::uint64_t visible = m.visible & ~(m.semicolon & starts);
        std::uint64_t not_map = m.not_map;
        while (ends != 0) {
            const std::size_t line_end = base + static_cast<std::size_t>(__builtin_ctzll(ends)) + 1;
            const std::uint64_t end_bit = ends & (~ends + 1);
            const std::uint64_t span = end_bit | (end_bit - 1);
            ends ^= end_bit;
            *line = entry(line_start, line_end, (visible & span) | earlier_visible,
                          (not_map & span) | earlier_not_map);
            visible &= ~span;
            not_map &= ~span;
            earlier_visible = earlier_not_map = 0;
            line_start = line_end;
            if (++line == table_end) return;
        }
        // The rest of the block belongs to a line that ends further on.
        earlier_visible |= visible;
        earlier_not_map |= not_map;
    }
    // The unterminated last line.
    if (line != table_end) *line = entry(line_start, length, earlier_visible, earlier_not_map);
}

PuzzleNumber number_puzzles(LineEntry* table, std::size_t count) {
    PuzzleNumber n = 0;
    bool in_block = false;
    for (std::size_t i = 0; i < count; ++i) {
        const bool map = is_map_line(table[i]);
        n += map && !in_block;
        in_block = map;
        table[i].puzzle = map ? n : 0;
    }
    return n;
}

}  // namespace cratewise
