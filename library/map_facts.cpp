// SPDX-License-Identifier: MIT
#include "map_facts.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "line_cut.h"

namespace cratewise {

namespace {

// What one row adds to the facts, and what the layout check needs of it.
struct RowCounts {
    std::size_t boxes = 0, goals = 0, players = 0, tiles = 0;
    bool side_by_side = false;  // two non-space bytes next to each other
};

// Plainly: a byte at a time.
[[maybe_unused]] RowCounts count_row_bytewise(const char* row, std::size_t size) {
    RowCounts counts;
    bool after_tile = false;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = row[i];
        counts.boxes += c == '$' || c == '*';
        counts.goals += c == '.' || c == '*' || c == '+';
        counts.players += c == '@' || c == '+';
        const bool tile = c != ' ';
        counts.side_by_side |= tile && after_tile;
        counts.tiles += tile;
        after_tile = tile;
    }
    return counts;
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

// The same, eight bytes at a time: the bytes past the row's end count as
// spaces, which add nothing. Bytes are in memory order from the lowest, so
// the byte after another is the one eight bits up. A word is read whole
// wherever the text goes on that far, past the row's end or not.
RowCounts count_row(const char* data, std::size_t length, std::size_t row, std::size_t size) {
    if constexpr (std::endian::native != std::endian::little) {
        return count_row_bytewise(data + row, size);
    }
    RowCounts counts;
    std::uint64_t carried = 0;  // the last byte of the word before, when a tile
    std::uint64_t adjacent = 0;
    for (std::size_t i = 0; i < size; i += 8) {
        std::uint64_t word = kOnes * ' ';
        if (length - (row + i) >= 8) {
            std::memcpy(&word, data + row + i, 8);
        } else {
            std::memcpy(&word, data + row + i, length - (row + i));
        }
        if (size - i < 8) {
            const std::uint64_t kept = (std::uint64_t{1} << (8 * (size - i))) - 1;
            word = (word & kept) | (kOnes * ' ' & ~kept);
        }
        const std::uint64_t boxes = bytes_equal(word, '*'), players = bytes_equal(word, '+');
        counts.boxes += bytes_set(boxes | bytes_equal(word, '$'));
        counts.goals += bytes_set(boxes | players | bytes_equal(word, '.'));
        counts.players += bytes_set(players | bytes_equal(word, '@'));
        const std::uint64_t tiles = ~bytes_equal(word, ' ') & kHighs;
        counts.tiles += bytes_set(tiles);
        adjacent |= tiles & ((tiles << 8) | carried);
        carried = tiles >> 56;
    }
    counts.side_by_side = adjacent != 0;
    return counts;
}

}  // namespace

MapFacts map_facts(const char* data, std::size_t length, std::size_t begin, std::size_t end) {
    MapFacts facts;
    bool side_by_side = false, spaced_pair = false;
    for (std::size_t row = begin; row < end;) {
        const LineSpan line = line_at(data, length, row);
        ++facts.height;
        facts.width = std::max(facts.width, line.body_end - row);
        const RowCounts counts = count_row(data, length, row, line.body_end - row);
        facts.boxes += counts.boxes;
        facts.goals += counts.goals;
        facts.players += counts.players;
        side_by_side |= counts.side_by_side;
        spaced_pair |= counts.tiles >= 2;
        row = line.end;
    }
    facts.hexoban = spaced_pair && !side_by_side;
    return facts;
}

}  // namespace cratewise
