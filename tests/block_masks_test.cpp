// SPDX-License-Identifier: MIT
// The 64-byte masks: the SIMD path, the byte-by-byte path and the definitions
// of the byte classes must agree for every byte value at every position of a
// block. A slip in one SIMD comparison shows only in texts of 64 bytes or
// more, which few hand-written cases reach.
#include "block_masks.h"

#include <gtest/gtest.h>

#include <string>

#include "scan_paths.h"
#include "testing/models/reference_model.h"

namespace cratewise {
namespace {

// Bit `at` of each mask, as the definitions give it for byte c.
struct Bits {
    bool cr, lf, visible, not_map, semicolon;
    bool operator==(const Bits&) const = default;
};

Bits defined(unsigned char c) {
    const bool end = c == '\r' || c == '\n';
    return {c == '\r', c == '\n', reference::visible(c), !reference::map_char(c) && !end, c == ';'};
}

Bits bits_at(const BlockMasks& m, int at) {
    auto bit = [at](std::uint64_t mask) { return ((mask >> at) & 1) != 0; };
    return {bit(m.cr), bit(m.lf), bit(m.visible), bit(m.not_map), bit(m.semicolon)};
}

std::string describe(const Bits& b) {
    return std::string("cr ") + "01"[b.cr] + " lf " + "01"[b.lf] + " visible " + "01"[b.visible] +
           " not_map " + "01"[b.not_map] + " semicolon " + "01"[b.semicolon];
}

TEST(BlockMasks, EveryByteValueAtEveryPositionOfABlock) {
    for (const int background : {0x78, 0x20, 0x23, 0x0A, 0x3B, 0x80}) {  // x, space, #, LF, ;, high
        unsigned char block[kBlockBytes];
        for (int value = 0; value < 256; ++value) {
            for (int at = 0; at < static_cast<int>(kBlockBytes); ++at) {
                std::fill(std::begin(block), std::end(block),
                          static_cast<unsigned char>(background));
                block[at] = static_cast<unsigned char>(value);
                const BlockMasks plain = scalar::block_masks(block, kBlockBytes);
                // The SIMD builds, where the processor has them; the scalar one again elsewhere.
                const BlockMasks fast = scan_path_available(ScanPath::sse2)
                                            ? sse2::block_masks(block, kBlockBytes)
                                            : plain;
                const BlockMasks wide = scan_path_available(ScanPath::avx2)
                                            ? avx2::block_masks(block, kBlockBytes)
                                            : plain;
                for (int i = 0; i < static_cast<int>(kBlockBytes); ++i) {
                    const Bits expected = defined(block[i]);
                    if (bits_at(fast, i) == expected && bits_at(plain, i) == expected &&
                        bits_at(wide, i) == expected) {
                        continue;
                    }
                    FAIL() << "byte " << value << " at " << at << " on background " << background
                           << ", bit " << i << ": expected " << describe(expected) << ", SIMD "
                           << describe(bits_at(fast, i)) << ", scalar "
                           << describe(bits_at(plain, i)) << ", AVX2 "
                           << describe(bits_at(wide, i));
                }
            }
        }
    }
}

TEST(BlockMasks, TheSimdPathsAreTestedWhereThereAreAny) {
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
    EXPECT_TRUE(scan_path_available(ScanPath::sse2)) << "built without its SSE2 path";
    if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "this processor has no AVX2";
    EXPECT_TRUE(scan_path_available(ScanPath::avx2)) << "built without its AVX2 path";
#else
    GTEST_SKIP() << "not an x86 build";
#endif
}

// A short block leaves the bits past its end clear, in every build.
TEST(BlockMasks, ShortBlockHasNoBitsPastItsEnd) {
    unsigned char block[kBlockBytes];
    std::fill(std::begin(block), std::end(block), '#');
    using Masks = BlockMasks (*)(const unsigned char*, std::size_t);
    const Masks builds[] = {scalar::block_masks, sse2::block_masks, avx2::block_masks};
    for (const ScanPath path : {ScanPath::scalar, ScanPath::sse2, ScanPath::avx2}) {
        if (!scan_path_available(path)) continue;
        for (std::size_t n = 0; n < kBlockBytes; ++n) {
            const BlockMasks m = builds[static_cast<int>(path)](block, n);
            const std::uint64_t inside = n == 0 ? 0 : (~std::uint64_t{0} >> (kBlockBytes - n));
            EXPECT_EQ(m.visible, inside) << scan_path_name(path) << " " << n;
            EXPECT_EQ(m.not_map, 0u) << scan_path_name(path) << " " << n;
        }
    }
}

}  // namespace
}  // namespace cratewise
