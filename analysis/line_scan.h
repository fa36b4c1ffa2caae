// SPDX-License-Identifier: MIT
// Cutting a text into lines and classifying them, as compiled for one
// instruction set: line_table_scalar.cpp builds it without SIMD,
// line_table_sse2.cpp with SSE2 and line_table_avx2.cpp with AVX2, each
// into the namespace CRATEWISE_SCAN_ISA names (see block_masks.h), and the
// line table calls the one chosen at run time (scan_paths.h). Nothing here
// is shared between the builds: not even the inline helpers of the line
// table's header are called, as their one copy in the program could be
// any build's.
#pragma once

#include <cstddef>
#include <cstdint>

#if !defined(CRATEWISE_SCAN_ISA)
#error "line_scan.h is included by a build of the line scan, after it names its instruction set"
#endif

#include "block_masks.h"
#include "line_table.h"
#include "scan_paths.h"

namespace cratewise::CRATEWISE_SCAN_ISA {

namespace {

// This build's is_map_line.
inline bool is_map_entry(const LineEntry& line) { return line.is_map_chars && !line.is_blank; }

inline std::size_t block_size(std::size_t base, std::size_t length) {
    return length - base < kBlockBytes ? length - base : kBlockBytes;
}

// Rows may write floor as "-" or "_" when they hold a wall. Only lines with
// a byte outside the plain map characters get here, and most of them are
// text whose first such byte settles it, so a byte-by-byte look is cheap.
inline bool is_wide_map_row(const unsigned char* line, std::size_t length) {
    bool wall = false;
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned c = class_of(line[i]);
        if ((c & (kWideMapChar | kTerminator)) == 0) return false;
        wall = wall || (c & kWall) != 0;
    }
    return wall;
}

inline std::size_t count_lines_here(const char* data, std::size_t length) {
    if (length == 0) return 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    // Every LF ends a line, and so does every CR that no LF follows.
    std::size_t lines = 0;
    std::size_t i = 0;
    // Byte counters, summed before they can overflow. Each step also looks
    // at the byte after its own, so the steps stop one short of the end.
#if defined(CRATEWISE_SCAN_USES_AVX2)
    const __m256i cr = _mm256_set1_epi8('\r'), lf = _mm256_set1_epi8('\n');
    const __m256i zero = _mm256_setzero_si256();
    while (i + 33 <= length) {
        __m256i ends = zero;
        for (int step = 0; step < 255 && i + 33 <= length; ++step, i += 32) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
            const __m256i next =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i + 1));
            const __m256i line_end = _mm256_or_si256(
                _mm256_cmpeq_epi8(v, lf),
                _mm256_andnot_si256(_mm256_cmpeq_epi8(next, lf), _mm256_cmpeq_epi8(v, cr)));
            ends = _mm256_sub_epi8(ends, line_end);
        }
        // Four sums of at most 8 * 255 each, in the low halves of the lanes.
        const __m256i sums = _mm256_sad_epu8(ends, zero);
        const __m128i halves =
            _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
        lines += static_cast<std::size_t>(_mm_cvtsi128_si32(halves)) +
                 static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(halves, 8)));
    }
#elif defined(CRATEWISE_SCAN_USES_SSE2)
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), zero = _mm_setzero_si128();
    while (i + 17 <= length) {
        __m128i ends = zero;
        for (int step = 0; step < 255 && i + 17 <= length; ++step, i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i + 1));
            const __m128i line_end =
                _mm_or_si128(_mm_cmpeq_epi8(v, lf),
                             _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(v, cr)));
            ends = _mm_sub_epi8(ends, line_end);
        }
        const __m128i sums = _mm_sad_epu8(ends, zero);
        lines += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                 static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    }
#endif
    for (; i < length; ++i) {
        lines +=
            bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == length || bytes[i + 1] != '\n'));
    }
    // An unterminated last line counts too.
    const unsigned char last = bytes[length - 1];
    return lines + (last != '\r' && last != '\n');
}

// Without kCompact, entry i is line i and every puzzle is 0: classify_lines.
// With kCompact, one entry stands for a whole run of map lines, numbered as
// number_puzzles numbers it, and every other line has an entry of its own:
// classify_and_number_lines. The text may hold no more lines than the
// table has entries before table_end.
template <bool kCompact>
inline ClassifiedLines classify_lines_here(LineEntry* table, LineEntry* const table_end,
                                           const char* data, std::size_t length) {
    PuzzleNumber puzzles = 0;
    bool in_block = false;  // the line before was a map line
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    // The next entry to fill. A map line that goes on a run is stored there
    // too, without moving on, so the next line overwrites it: no branch.
    LineEntry* line = table;
    auto store = [&](LineEntry e) {
        if constexpr (kCompact) {
            const bool map = is_map_entry(e);
            const bool goes_on = map && in_block;
            puzzles += map && !in_block;
            in_block = map;
            e.puzzle = map ? puzzles : 0;
            *line = e;
            line += !goes_on;
        } else {
            *line++ = e;
        }
    };
    std::size_t line_start = 0;
    // What the bytes of a line that began in an earlier block have shown.
    std::uint64_t earlier_visible = 0, earlier_not_map = 0;
    auto entry = [bytes](std::size_t start, std::size_t end, std::uint64_t visible,
                         std::uint64_t not_map) {
        LineEntry e{};
        e.start = start;
        e.is_blank = visible == 0;
        e.is_map_chars = not_map == 0 || is_wide_map_row(bytes + start, end - start);
        return e;
    };
    for (std::size_t base = 0; base < length && line != table_end; base += kBlockBytes) {
        const std::size_t size = block_size(base, length);
        const BlockMasks m = masks_of_block(bytes + base, size);
        // The last byte of each line end: an LF, or a CR that no LF follows,
        // looking into the next block for the LF of a CR LF across the edge.
        const std::uint64_t next_is_lf =
            size == kBlockBytes && base + kBlockBytes < length && bytes[base + kBlockBytes] == '\n';
        std::uint64_t ends = m.lf | (m.cr & ~((m.lf >> 1) | (next_is_lf << 63)));
        // A ';' in column one marks a comment: on its own it leaves the line
        // blank, though it is no map character.
        const std::uint64_t starts = (ends << 1) | std::uint64_t{line_start == base};
        // A line that began in an earlier block takes in this block's first
        // byte, so what its earlier bytes showed can ride on that bit.
        std::uint64_t visible =
            (m.visible & ~(m.semicolon & starts)) | std::uint64_t{earlier_visible != 0};
        std::uint64_t not_map = m.not_map | std::uint64_t{earlier_not_map != 0};
        // Lines are taken from the low bits up; the bits of each line are
        // cleared from the masks once it is stored.
        while (ends != 0) {
            const std::size_t line_end = base + static_cast<std::size_t>(__builtin_ctzll(ends)) + 1;
            const std::uint64_t span = ends ^ (ends - 1);  // up to the lowest end, included
            ends &= ends - 1;
            store(entry(line_start, line_end, visible & span, not_map & span));
            visible &= ~span;
            not_map &= ~span;
            line_start = line_end;
            if (line == table_end) break;
        }
        // The rest of the block belongs to a line that ends further on.
        earlier_visible = visible;
        earlier_not_map = not_map;
    }
    // The unterminated last line.
    if (line != table_end && line_start < length) {
        store(entry(line_start, length, earlier_visible, earlier_not_map));
    }
    return {static_cast<std::size_t>(line - table), puzzles};
}

}  // namespace

// The entry points of this build, declared in scan_paths.h.

std::size_t count_lines(const char* data, std::size_t length) {
    return count_lines_here(data, length);
}

void classify_lines(LineEntry* table, std::size_t count, const char* data, std::size_t length) {
    classify_lines_here<false>(table, table + count, data, length);
}

ClassifiedLines classify_and_number_lines(LineEntry* table, std::size_t capacity, const char* data,
                                          std::size_t length) {
    return classify_lines_here<true>(table, table + capacity, data, length);
}

BlockMasks block_masks(const unsigned char* p, std::size_t n) { return masks_of_block(p, n); }

}  // namespace cratewise::CRATEWISE_SCAN_ISA
