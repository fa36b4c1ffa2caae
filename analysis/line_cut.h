// SPDX-License-Identifier: MIT
// Cutting one line out of a text, for readers that walk a puzzle's lines
// after the analysis: the same line ends as the line table's (a CR LF, a
// lone CR or a lone LF ends a line; the last line need not be ended).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace cratewise {

struct LineSpan {
    std::size_t body_end;  // where the line's bytes end, before its line end
    std::size_t end;       // where the next line starts
};

// True when a line of the text starts at `at`.
inline bool starts_line(const char* data, std::size_t length, std::size_t at) {
    if (at >= length) return false;
    if (at == 0) return true;
    const char before = data[at - 1];
    return before == '\n' || (before == '\r' && data[at] != '\n');
}

// The first CR or LF at or after i, or length. Eight bytes at a time: a
// byte that equals CR or LF leaves a high bit in `hit`, and the lowest one
// is never a false one.
inline std::size_t next_line_end(const char* data, std::size_t length, std::size_t i) {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u;
        for (; length - i >= 8; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, data + i, 8);
            const std::uint64_t lf = word ^ (ones * '\n'), cr = word ^ (ones * '\r');
            const std::uint64_t hit = (((lf - ones) & ~lf) | ((cr - ones) & ~cr)) & highs;
            if (hit) return i + static_cast<std::size_t>(std::countr_zero(hit) >> 3);
        }
    }
    while (i < length && data[i] != '\n' && data[i] != '\r') ++i;
    return i;
}

// The line that starts at `start`, which must start one.
inline LineSpan line_at(const char* data, std::size_t length, std::size_t start) {
    const std::size_t i = next_line_end(data, length, start);
    if (i == length) return {i, i};
    const bool cr_lf = data[i] == '\r' && i + 1 < length && data[i + 1] == '\n';
    return {i, i + (cr_lf ? 2 : 1)};
}

}  // namespace cratewise
