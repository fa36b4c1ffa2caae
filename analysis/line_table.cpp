// SPDX-License-Identifier: MIT
#include "line_table.h"

#include <bit>
#include <cstdint>

#include "block_masks.h"

namespace cratewise {

namespace {

std::size_t block_size(std::size_t base, std::size_t length) {
    return length - base < kBlockBytes ? length - base : kBlockBytes;
}

// What the bytes of the line being read have shown so far, gathered from the
// masks of each block it touches.
struct LineClasses {
    std::uint64_t visible = 0;
    std::uint64_t not_map = 0;
    std::uint64_t not_wide_map = 0;
    std::uint64_t wall = 0;

    // Adds the bits of m selected by range.
    void add(const BlockMasks& m, std::uint64_t range) {
        visible |= m.visible & range;
        not_map |= m.not_map & range;
        not_wide_map |= m.not_wide_map & range;
        wall |= m.wall & range;
    }

    LineEntry entry(std::size_t start) const {
        LineEntry line;
        line.start = start;
        line.is_blank = visible == 0;
        line.is_map_chars = not_map == 0 || (not_wide_map == 0 && wall != 0);
        return line;
    }
};

// Bits lo to hi - 1 (hi at most 64).
std::uint64_t bit_range(std::size_t lo, std::size_t hi) {
    const std::uint64_t below_hi = hi >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << hi) - 1;
    return below_hi & (~std::uint64_t{0} << lo);
}

}  // namespace

std::size_t count_lines(const char* data, std::size_t length) {
    if (length == 0) return 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    // Every CR and every LF ends a line, except an LF right after a CR.
    std::size_t lines = 0;
    std::uint64_t cr_carry = 0;  // a CR in the last byte of the previous block
    for (std::size_t base = 0; base < length; base += kBlockBytes) {
        std::uint64_t cr, lf;
        terminator_masks(bytes + base, block_size(base, length), cr, lf);
        const std::uint64_t lf_after_cr = lf & ((cr << 1) | cr_carry);
        lines += static_cast<std::size_t>(std::popcount(cr) + std::popcount(lf & ~lf_after_cr));
        cr_carry = cr >> (kBlockBytes - 1);
    }
    // An unterminated last line counts too.
    const unsigned char last = bytes[length - 1];
    return lines + (last != '\r' && last != '\n');
}

void classify_lines(LineEntry* table, std::size_t count, const char* data, std::size_t length) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    std::size_t line = 0;
    std::size_t line_start = 0;
    LineClasses current;
    // A ';' in column one marks a comment: it is not a map character, but on
    // its own it does not make the line a text line. Its visible bit is
    // cleared in the block where the line starts.
    auto leading_semicolon = [&](std::size_t base, std::size_t size) -> std::uint64_t {
        const bool here = line_start >= base && line_start < base + size;
        return here && bytes[line_start] == ';' ? std::uint64_t{1} << (line_start - base) : 0;
    };
    for (std::size_t base = 0; base < length && line < count; base += kBlockBytes) {
        const std::size_t size = block_size(base, length);
        BlockMasks m = block_masks(bytes + base, size);
        m.visible &= ~leading_semicolon(base, size);
        for (std::uint64_t ends = m.cr | m.lf; ends != 0; ends &= ends - 1) {
            const auto offset = static_cast<std::size_t>(std::countr_zero(ends));
            const std::size_t end = base + offset;
            if (end < line_start) continue;  // the LF of a CR LF, taken with its CR
            current.add(m, bit_range(line_start > base ? line_start - base : 0, offset));
            table[line] = current.entry(line_start);
            current = LineClasses{};
            const bool crlf = bytes[end] == '\r' && end + 1 < length && bytes[end + 1] == '\n';
            line_start = end + 1 + crlf;
            if (++line == count) return;
            m.visible &= ~leading_semicolon(base, size);
        }
        if (line_start < base + size) {
            current.add(m, bit_range(line_start > base ? line_start - base : 0, size));
        }
    }
    if (line < count) table[line] = current.entry(line_start);
}

PuzzleNumber number_puzzles(LineEntry* table, std::size_t count) {
    PuzzleNumber n = 0;
    bool in_block = false;
    for (std::size_t i = 0; i < count; ++i) {
        if (is_map_line(table[i])) {
            if (!in_block) ++n;
            in_block = true;
            table[i].puzzle = n;
        } else {
            in_block = false;
            table[i].puzzle = 0;
        }
    }
    return n;
}

}  // namespace cratewise
