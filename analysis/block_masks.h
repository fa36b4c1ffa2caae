// SPDX-License-Identifier: MIT
// Classifying the bytes of a text 64 at a time into bit masks, so that the
// walks over a large text handle each line with a few mask operations
// instead of testing every byte.
#pragma once

#include <cstddef>
#include <cstdint>

#include "byte_classes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cratewise {

inline constexpr std::size_t kBlockBytes = 64;

// Bit i of each mask describes byte i of a block.
struct BlockMasks {
    std::uint64_t cr = 0;
    std::uint64_t lf = 0;
    std::uint64_t visible = 0;
    // Neither one of "# .$*@+" and NUL nor a line end: a byte that keeps a
    // row from being a plain map row. Line ends are left out so that a
    // line's mask may take in its terminator.
    std::uint64_t not_map = 0;
    std::uint64_t semicolon = 0;  // ";", which in column one marks a comment
};

// The masks for the n <= 64 bytes at p, byte by byte from the class table:
// the way for the short last block, and where SSE2 is missing. Bits from n
// on are 0.
inline BlockMasks block_masks_scalar(const unsigned char* p, std::size_t n) {
    BlockMasks m;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned c = kByteClasses[p[i]];
        m.cr |= std::uint64_t{p[i] == '\r'} << i;
        m.lf |= std::uint64_t{p[i] == '\n'} << i;
        m.visible |= std::uint64_t{(c & kVisible) != 0} << i;
        m.not_map |= std::uint64_t{(c & (kMapChar | kTerminator)) == 0} << i;
        m.semicolon |= std::uint64_t{p[i] == ';'} << i;
    }
    return m;
}

// The masks for the n <= 64 bytes at p; bits from n on are 0.
inline BlockMasks block_masks(const unsigned char* p, std::size_t n) {
#if defined(__SSE2__)
    if (n == kBlockBytes) {
        BlockMasks m;
        auto bits = [](__m128i matches) {
            return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(matches))};
        };
        auto is = [](__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
        for (int part = 0; part < 4; ++part) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
            const __m128i cr = is(v, '\r');
            const __m128i lf = is(v, '\n');
            const __m128i map_or_end = _mm_or_si128(
                _mm_or_si128(_mm_or_si128(_mm_or_si128(is(v, '#'), is(v, ' ')),
                                          _mm_or_si128(is(v, '.'), is(v, '$'))),
                             _mm_or_si128(_mm_or_si128(is(v, '*'), is(v, '@')),
                                          _mm_or_si128(is(v, '+'), is(v, '\0')))),
                _mm_or_si128(cr, lf));
            const int shift = 16 * part;
            m.cr |= bits(cr) << shift;
            m.lf |= bits(lf) << shift;
            // Signed: 0x21 to 0x7F are visible, 0x80 to 0xFF are not.
            m.visible |= bits(_mm_cmpgt_epi8(v, _mm_set1_epi8(0x20))) << shift;
            m.not_map |= (bits(map_or_end) ^ 0xFFFF) << shift;
            m.semicolon |= bits(is(v, ';')) << shift;
        }
        return m;
    }
#endif
    return block_masks_scalar(p, n);
}

// The CR and LF masks only, for the n <= 64 bytes at p.
inline void terminator_masks(const unsigned char* p, std::size_t n, std::uint64_t& cr,
                             std::uint64_t& lf) {
    cr = 0;
    lf = 0;
#if defined(__SSE2__)
    if (n == kBlockBytes) {
        for (int part = 0; part < 4; ++part) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
            const int shift = 16 * part;
            cr |= std::uint64_t{static_cast<std::uint16_t>(
                      _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))))}
                  << shift;
            lf |= std::uint64_t{static_cast<std::uint16_t>(
                      _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))))}
                  << shift;
        }
        return;
    }
#endif
    for (std::size_t i = 0; i < n; ++i) {
        cr |= std::uint64_t{p[i] == '\r'} << i;
        lf |= std::uint64_t{p[i] == '\n'} << i;
    }
}

}  // namespace cratewise
