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

// What the walk over the text carries from line to line and block to block.
struct ScanState {
    LineEntry* line;         // the next entry to fill
    std::size_t line_start;  // where the line being cut began
    PuzzleNumber puzzles;    // map blocks so far
    bool in_block;           // the line before was a map line
};

// Stores the line [state.line_start, end) with what its bytes showed.
// Without kCompact every line gets the next entry and puzzle 0. With it, a
// map line that goes on a run of map lines is stored in the next entry too,
// but the entry is not taken, so the next line overwrites it: the run keeps
// its first line's entry, and the walk needs no branch for it.
template <bool kCompact>
[[gnu::always_inline]] inline void store_line(ScanState& state, const unsigned char* bytes,
                                              std::size_t end, bool blank, bool plain_map) {
    bool map_chars = plain_map;
    // A byte outside the plain map characters: the line may still be a row
    // written with "-" or "_" as floor, which only a look at its bytes can
    // tell. Text lines nearly always show it by their first byte, so the
    // look is rarely taken.
    if (!plain_map && (class_of(bytes[state.line_start]) & kWideMapChar) != 0) [[unlikely]] {
        map_chars = is_wide_map_row(bytes + state.line_start, end - state.line_start);
    }
    LineEntry e{};
    e.start = state.line_start;
    e.is_blank = blank;
    e.is_map_chars = map_chars;
    if constexpr (kCompact) {
        const bool map = map_chars && !blank;
        const bool goes_on = map && state.in_block;
        state.puzzles += map && !state.in_block;
        state.in_block = map;
        e.puzzle = state.puzzles & -PuzzleNumber{map};
        *state.line = e;
        state.line += !goes_on;
    } else {
        *state.line++ = e;
    }
    state.line_start = end;
}

// The masks of one block that the cutting of lines needs.
struct LineMasks {
    std::uint64_t ends;     // the last byte of each line end
    std::uint64_t visible;  // visible bytes, less a ';' that starts a line
    std::uint64_t not_map;  // bytes that keep a line from being a plain map row
};

// The line masks of the blocks from base on, up to `blocks` of them or the
// end of the text; returns how many. A pass of its own, so that the SIMD
// work and the line-by-line work each keep their registers.
inline std::size_t line_masks(LineMasks* out, std::size_t blocks, const unsigned char* bytes,
                              std::size_t base, std::size_t length, bool line_starts_at_base) {
    std::size_t n = 0;
    std::uint64_t starts_here = line_starts_at_base;
    for (; n < blocks && base < length; ++n, base += kBlockBytes) {
        const std::size_t size = block_size(base, length);
        const BlockMasks m = masks_of_block(bytes + base, size);
        // The last byte of each line end: an LF, or a CR that no LF follows,
        // looking into the next block for the LF of a CR LF across the edge.
        const std::uint64_t next_is_lf =
            size == kBlockBytes && base + kBlockBytes < length && bytes[base + kBlockBytes] == '\n';
        const std::uint64_t ends = m.lf | (m.cr & ~((m.lf >> 1) | (next_is_lf << 63)));
        // A ';' in column one marks a comment: on its own it leaves the line
        // blank, though it is no map character.
        const std::uint64_t starts = (ends << 1) | starts_here;
        out[n] = {ends, m.visible & ~(m.semicolon & starts), m.not_map};
        starts_here = ends >> 63;
    }
    return n;
}

// The lines that end in `blocks` blocks from base on, given their masks.
// Returns false when the table filled up. A function of its own, kept out of
// line, so that its few values stay in registers.
template <bool kCompact>
[[gnu::noinline]] bool store_block_lines(ScanState& shared, const LineMasks* masks,
                                         std::size_t blocks, const unsigned char* bytes,
                                         std::size_t base, LineEntry* const table_end,
                                         bool& earlier_visible, bool& earlier_not_map) {
    ScanState state = shared;
    bool visible_before = earlier_visible, not_map_before = earlier_not_map;
    bool full = false;
    for (const LineMasks* m = masks; m != masks + blocks; ++m, base += kBlockBytes) {
        std::uint64_t ends = m->ends;
        // A line that began in an earlier block takes in this block's first
        // byte, so what its earlier bytes showed can ride on that bit.
        std::uint64_t visible = m->visible | visible_before;
        std::uint64_t not_map = m->not_map | not_map_before;
        // Lines are taken from the low bits up; the bits of each line are
        // cleared from the masks once it is stored. A block holds at most 64
        // line ends, so with that much room left no entry needs a check.
        // Inside a map the lines that go on its run need no entry, so the
        // map rows that follow at once are passed over in one step: every
        // line that ends before the first byte that is not a plain map
        // character, and before the first line that begins with an
        // invisible byte (rows that begin with a space take the way below).
        // `start` is the bit of the line to be cut next: bit 0 at the start
        // of a block stands for the line the block opens with, wherever that
        // line began. Tried at the start of each block and after each map
        // line, so the rest of a map that begins inside a block goes too.
        auto pass_over_rows = [&](std::uint64_t start) {
            const std::uint64_t bad = not_map | (((ends << 1) | start) & ~visible);
            const std::uint64_t before_bad = bad == 0 ? ~std::uint64_t{0} : (bad & -bad) - 1;
            const std::uint64_t rows = ends & before_bad;
            if (rows != 0) {
                const int last = 63 - __builtin_clzll(rows);
                const std::uint64_t body = ~std::uint64_t{0} >> (63 - last);
                state.line_start = base + static_cast<std::size_t>(last) + 1;
                ends &= ~body;
                visible &= ~body;
                not_map &= ~body;
            }
        };
        if (table_end - state.line > static_cast<std::ptrdiff_t>(kBlockBytes)) {
            if constexpr (kCompact) {
                if (state.in_block && ends != 0) pass_over_rows(1);
            }
            while (ends != 0) {
                const std::size_t end = base + static_cast<std::size_t>(__builtin_ctzll(ends)) + 1;
                const std::uint64_t span = ends ^ (ends - 1);  // up to the lowest end, included
                ends &= ends - 1;
                store_line<kCompact>(state, bytes, end, (visible & span) == 0,
                                     (not_map & span) == 0);
                visible &= ~span;
                not_map &= ~span;
                if constexpr (kCompact) {
                    // span + 1: the bit after the line's end, 0 past the block.
                    if (state.in_block && ends != 0) pass_over_rows(span + 1);
                }
            }
        } else {
            while (ends != 0 && !full) {
                const std::size_t end = base + static_cast<std::size_t>(__builtin_ctzll(ends)) + 1;
                const std::uint64_t span = ends ^ (ends - 1);
                ends &= ends - 1;
                store_line<kCompact>(state, bytes, end, (visible & span) == 0,
                                     (not_map & span) == 0);
                visible &= ~span;
                not_map &= ~span;
                full = state.line == table_end;
            }
        }
        // The rest of the block belongs to a line that ends further on.
        visible_before = visible != 0;
        not_map_before = not_map != 0;
        if (full) break;
    }
    shared = state;
    earlier_visible = visible_before;
    earlier_not_map = not_map_before;
    return !full;
}

// Without kCompact, entry i is line i and every puzzle is 0: classify_lines.
// With kCompact, one entry stands for a whole run of map lines, numbered as
// number_puzzles numbers it, and every other line has an entry of its own:
// classify_and_number_lines. Stops when the table is full.
template <bool kCompact>
inline ClassifiedLines classify_lines_here(LineEntry* table, LineEntry* const table_end,
                                           const char* data, std::size_t length) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    ScanState state{table, 0, 0, false};
    // What the bytes of a line that began in an earlier block have shown.
    bool earlier_visible = false, earlier_not_map = false;
    constexpr std::size_t kChunk = 256;  // blocks: 16 KiB of text, 6 KiB of masks
    LineMasks masks[kChunk];
    bool room = state.line != table_end;
    for (std::size_t base = 0; base < length && room; base += kChunk * kBlockBytes) {
        const std::size_t blocks =
            line_masks(masks, kChunk, bytes, base, length, state.line_start == base);
        room = store_block_lines<kCompact>(state, masks, blocks, bytes, base, table_end,
                                           earlier_visible, earlier_not_map);
    }
    // The unterminated last line.
    if (room && state.line_start < length) {
        store_line<kCompact>(state, bytes, length, !earlier_visible, !earlier_not_map);
    }
    return {static_cast<std::size_t>(state.line - table), state.puzzles};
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
