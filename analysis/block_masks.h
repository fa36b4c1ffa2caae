// SPDX-License-Identifier: MIT
// Classifying the bytes of a text 64 at a time into bit masks, so that the
// walks over a large text handle each line with a few mask operations
// instead of testing every byte.
//
// The functions are built once per instruction set: a file of the line scan
// defines CRATEWISE_SCAN_ISA (and CRATEWISE_SCAN_USES_SSE2 or _AVX2) before
// it includes this, and gets them in a namespace of that name, so a copy
// compiled for AVX2 can never stand in for a baseline one. Without the
// macro only the mask type is declared.
#pragma once

#include <cstddef>
#include <cstdint>

#include "byte_classes.h"

#if defined(CRATEWISE_SCAN_USES_SSE2)
#include <emmintrin.h>
#endif
#if defined(CRATEWISE_SCAN_USES_AVX2)
#include <immintrin.h>
#endif

namespace cratewise {

inline constexpr std::size_t kBlockBytes = 64;

// Bit i of each mask describes byte i of a block. Trivial, so that no
// constructor of it is shared between the builds.
struct BlockMasks {
    std::uint64_t cr;
    std::uint64_t lf;
    std::uint64_t visible;
    // Neither one of "# .$*@+" and NUL nor a line end: a byte that keeps a
    // row from being a plain map row. Line ends are left out so that a
    // line's mask may take in its terminator.
    std::uint64_t not_map;
    std::uint64_t semicolon;  // ";", which in column one marks a comment
};

}  // namespace cratewise

#if defined(CRATEWISE_SCAN_ISA)

namespace cratewise::CRATEWISE_SCAN_ISA {

namespace {

// The byte classes as a plain array of this build's own: the accessors of
// the shared std::array would be emitted, and shared, by every object.
struct ClassTable {
    std::uint8_t of[256];
};

constexpr ClassTable make_class_table() {
    ClassTable table{};
    const std::array<std::uint8_t, 256> classes = make_byte_classes();
    for (int b = 0; b < 256; ++b) table.of[b] = classes[b];
    return table;
}

inline constexpr ClassTable kClasses = make_class_table();

inline unsigned class_of(unsigned char c) { return kClasses.of[c]; }

// The masks for the n <= 64 bytes at p, byte by byte from the class table:
// the way for the short last block, and where no SIMD is at hand. Bits from
// n on are 0.
inline BlockMasks block_masks_scalar(const unsigned char* p, std::size_t n) {
    BlockMasks m{};
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned c = class_of(p[i]);
        m.cr |= std::uint64_t{p[i] == '\r'} << i;
        m.lf |= std::uint64_t{p[i] == '\n'} << i;
        m.visible |= std::uint64_t{(c & kVisible) != 0} << i;
        m.not_map |= std::uint64_t{(c & (kMapChar | kTerminator)) == 0} << i;
        m.semicolon |= std::uint64_t{p[i] == ';'} << i;
    }
    return m;
}

#if defined(CRATEWISE_SCAN_USES_SSE2)
// The masks of the 64 bytes at p, 16 at a time.
inline BlockMasks block_masks_sse2(const unsigned char* p) {
    BlockMasks m{};
    auto bits = [](__m128i matches) {
        return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(matches))};
    };
    auto is = [](__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
    for (int part = 0; part < 4; ++part) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
        const __m128i cr = is(v, '\r');
        const __m128i lf = is(v, '\n');
        const __m128i map_or_end =
            _mm_or_si128(_mm_or_si128(_mm_or_si128(_mm_or_si128(is(v, '#'), is(v, ' ')),
                                                   _mm_or_si128(is(v, '.'), is(v, '$'))),
                                      _mm_or_si128(_mm_or_si128(is(v, '*'), is(v, '@')),
                                                   _mm_or_si128(is(v, '+'), is(v, '\0')))),
                         _mm_or_si128(cr, lf));
        const int shift = 16 * part;
        m.cr |= bits(cr) << shift;
        m.lf |= bits(lf) << shift;
        // Unsigned: 0x21 to 0xFF are visible. SSE2 has no unsigned compare,
        // but v >= 0x21 exactly when max(v, 0x21) is v.
        const __m128i visible = _mm_cmpeq_epi8(_mm_max_epu8(v, _mm_set1_epi8(0x21)), v);
        m.visible |= bits(visible) << shift;
        m.not_map |= (bits(map_or_end) ^ 0xFFFF) << shift;
        m.semicolon |= bits(is(v, ';')) << shift;
    }
    return m;
}
#endif

#if defined(CRATEWISE_SCAN_USES_AVX2)
// The masks of the 64 bytes at p, 32 at a time. The map characters and line
// ends are found by their two nibbles: each low nibble looks up the rows of
// high nibbles (0, 2 or 4) in which it stands for such a byte.
inline BlockMasks block_masks_avx2(const unsigned char* p) {
    BlockMasks m{};
    // Rows: bit 0 for 0x0_ (NUL, LF, CR), bit 1 for 0x2_ (" #$*+."), bit 2 for 0x4_ ("@").
    const __m256i by_low = _mm256_setr_epi8(7, 0, 0, 2, 2, 0, 0, 0, 0, 0, 3, 2, 0, 1, 2, 0,  //
                                            7, 0, 0, 2, 2, 0, 0, 0, 0, 0, 3, 2, 0, 1, 2, 0);
    const __m256i by_high = _mm256_setr_epi8(1, 0, 2, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
                                             1, 0, 2, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    auto bits = [](__m256i matches) {
        return std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(matches))};
    };
    for (int half = 0; half < 2; ++half) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * half));
        const __m256i low = _mm256_and_si256(v, nibble);
        const __m256i high = _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble);
        const __m256i rows =
            _mm256_and_si256(_mm256_shuffle_epi8(by_low, low), _mm256_shuffle_epi8(by_high, high));
        const __m256i not_map_or_end = _mm256_cmpeq_epi8(rows, _mm256_setzero_si256());
        const int shift = 32 * half;
        m.cr |= bits(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\r'))) << shift;
        m.lf |= bits(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\n'))) << shift;
        // Unsigned, as in the SSE2 masks: 0x21 to 0xFF are visible.
        const __m256i visible = _mm256_cmpeq_epi8(_mm256_max_epu8(v, _mm256_set1_epi8(0x21)), v);
        m.visible |= bits(visible) << shift;
        m.not_map |= bits(not_map_or_end) << shift;
        m.semicolon |= bits(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(';'))) << shift;
    }
    return m;
}
#endif

// The masks for the n <= 64 bytes at p with this build's instructions;
// bits from n on are 0.
inline BlockMasks masks_of_block(const unsigned char* p, std::size_t n) {
#if defined(CRATEWISE_SCAN_USES_AVX2)
    if (n == kBlockBytes) return block_masks_avx2(p);
#elif defined(CRATEWISE_SCAN_USES_SSE2)
    if (n == kBlockBytes) return block_masks_sse2(p);
#endif
    return block_masks_scalar(p, n);
}

}  // namespace

}  // namespace cratewise::CRATEWISE_SCAN_ISA

#endif
