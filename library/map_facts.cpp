// SPDX-License-Identifier: MIT
#include "map_facts.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "line_cut.h"

namespace cratewise {

namespace {

// Plainly: a row at a time, a byte at a time.
[[maybe_unused]] MapFacts map_facts_bytewise(const char* data, std::size_t length,
                                             std::size_t begin, std::size_t end) {
    MapFacts facts;
    bool side_by_side = false;
    for (std::size_t row = begin; row < end;) {
        const LineSpan line = line_at(data, length, row);
        ++facts.height;
        facts.width = std::max(facts.width, line.body_end - row);
        bool after_tile = false;
        for (std::size_t i = row; i < line.body_end; ++i) {
            const char c = data[i];
            facts.boxes += c == '$' || c == '*';
            facts.goals += c == '.' || c == '*' || c == '+';
            facts.players += c == '@' || c == '+';
            const bool tile = c != ' ';
            side_by_side |= tile && after_tile;
            after_tile = tile;
        }
        row = line.end;
    }
    facts.hexoban = facts.width >= 3 && !side_by_side;
    return facts;
}

constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHighs = 0x8080808080808080u;
constexpr std::uint64_t kLows = 0x7F7F7F7F7F7F7F7Fu;

// 0x80 in each byte of word that equals c, 0 in the others: exact, with no
// borrow from one byte into the next.
std::uint64_t bytes_equal(std::uint64_t word, unsigned char c) {
    const std::uint64_t t = word ^ (kOnes * c);
    return ~(((t & kLows) + kLows) | t | kLows);
}

// How many bytes of such a mask are set: the multiplication adds the eight
// bytes up into the top one, which holds 8 at the most. (A popcount would
// be a library call on the baseline instruction set.)
std::size_t bytes_set(std::uint64_t mask) {
    return static_cast<std::size_t>(((mask >> 7) * kOnes) >> 56);
}

}  // namespace

// The whole map eight bytes at a time, rows and line ends alike: a line end
// is neither a tile nor anything counted, so it also keeps the last tile of
// a row from standing beside the first of the next. The bytes past the map
// count as spaces. Bytes are in memory order from the lowest, so the byte
// after another is the one eight bits up. The rows' lengths come from the
// line ends the same words show.
MapFacts map_facts(const char* data, std::size_t length, std::size_t begin, std::size_t end) {
    if constexpr (std::endian::native != std::endian::little) {
        return map_facts_bytewise(data, length, begin, end);
    }
    MapFacts facts;
    std::uint64_t carried = 0, adjacent = 0;
    std::size_t row = begin;  // where the row being read began
    for (std::size_t at = begin; at < end; at += 8) {
        std::uint64_t word = kOnes * ' ';
        if (length - at >= 8) {
            std::memcpy(&word, data + at, 8);  // the text goes on: read the word whole
        } else {
            std::memcpy(&word, data + at, length - at);
        }
        if (end - at < 8) {
            const std::uint64_t kept = (std::uint64_t{1} << (8 * (end - at))) - 1;
            word = (word & kept) | (kOnes * ' ' & ~kept);
        }
        const std::uint64_t boxes = bytes_equal(word, '*'), players = bytes_equal(word, '+');
        facts.boxes += bytes_set(boxes | bytes_equal(word, '$'));
        facts.goals += bytes_set(boxes | players | bytes_equal(word, '.'));
        facts.players += bytes_set(players | bytes_equal(word, '@'));
        std::uint64_t ends = bytes_equal(word, '\n') | bytes_equal(word, '\r');
        const std::uint64_t tiles = ~(bytes_equal(word, ' ') | ends) & kHighs;
        adjacent |= tiles & ((tiles << 8) | carried);
        carried = tiles >> 56;
        for (; ends; ends &= ends - 1) {
            const std::size_t p = at + static_cast<std::size_t>(std::countr_zero(ends) >> 3);
            if (p < row) continue;  // the LF of a CR LF
            ++facts.height;
            facts.width = std::max(facts.width, p - row);
            row = p + 1 + (data[p] == '\r' && p + 1 < length && data[p + 1] == '\n');
        }
    }
    if (row < end) {  // a last row without a line end
        ++facts.height;
        facts.width = std::max(facts.width, end - row);
    }
    facts.hexoban = facts.width >= 3 && adjacent == 0;
    return facts;
}

}  // namespace cratewise
