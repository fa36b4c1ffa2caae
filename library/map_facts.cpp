// SPDX-License-Identifier: MIT
#include "map_facts.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "line_cut.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
// As map_facts_by_words below, sixteen bytes at a time: a byte that is counted
// takes one off its counter's byte, and the counters' bytes are summed
// before any of them can wrap.
MapFacts map_facts_sse2(const char* data, std::size_t length, std::size_t begin,
                        std::size_t end) {
    const auto same = [](__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
    const __m128i zero = _mm_setzero_si128();
    MapFacts facts;
    __m128i boxes = zero, goals = zero, players = zero;
    const auto sum_counters = [&] {
        const auto total = [&](__m128i counter) {
            const __m128i sums = _mm_sad_epu8(_mm_sub_epi8(zero, counter), zero);
            return static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                   static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
        };
        facts.boxes += total(boxes), facts.goals += total(goals), facts.players += total(players);
        boxes = goals = players = zero;
    };
    unsigned carried = 0, adjacent = 0;
    int blocks = 0;
    std::size_t row = begin;  // where the row being read began
    for (std::size_t at = begin; at < end; at += 16) {
        __m128i block;
        if (end - at >= 16) {
            block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        } else {
            char tail[16];
            std::memset(tail, ' ', sizeof tail);
            std::memcpy(tail, data + at, end - at);
            block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tail));
        }
        const __m128i stars = same(block, '*'), pluses = same(block, '+');
        boxes = _mm_add_epi8(boxes, _mm_or_si128(stars, same(block, '$')));
        goals = _mm_add_epi8(goals, _mm_or_si128(_mm_or_si128(stars, pluses), same(block, '.')));
        players = _mm_add_epi8(players, _mm_or_si128(pluses, same(block, '@')));
        if (++blocks == 255) sum_counters(), blocks = 0;
        const __m128i line_ends = _mm_or_si128(same(block, '\n'), same(block, '\r'));
        unsigned ends = static_cast<unsigned>(_mm_movemask_epi8(line_ends));
        const unsigned tiles =
            ~static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(same(block, ' '), line_ends))) &
            0xFFFFu;
        adjacent |= tiles & ((tiles << 1) | carried);
        carried = tiles >> 15;
        for (; ends; ends &= ends - 1) {
            const std::size_t p = at + static_cast<std::size_t>(std::countr_zero(ends));
            if (p < row) continue;  // the LF of a CR LF
            ++facts.height;
            facts.width = std::max(facts.width, p - row);
            row = p + 1 + (data[p] == '\r' && p + 1 < length && data[p + 1] == '\n');
        }
    }
    sum_counters();
    if (row < end) {  // a last row without a line end
        ++facts.height;
        facts.width = std::max(facts.width, end - row);
    }
    facts.hexoban = facts.width >= 3 && adjacent == 0;
    return facts;
}
#endif

// The whole map eight bytes at a time, rows and line ends alike: a line end
// is neither a tile nor anything counted, so it also keeps the last tile of
// a row from standing beside the first of the next. The bytes past the map
// count as spaces. Bytes are in memory order from the lowest, so the byte
// after another is the one eight bits up. The rows' lengths come from the
// line ends the same words show.
[[maybe_unused]] MapFacts map_facts_by_words(const char* data, std::size_t length,
                                             std::size_t begin, std::size_t end) {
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

}  // namespace

// Sixteen bytes at a time where the machine has the instructions for it (on
// x86-64, always), else eight, else one.
MapFacts map_facts(const char* data, std::size_t length, std::size_t begin, std::size_t end) {
#if defined(__SSE2__)
    return map_facts_sse2(data, length, begin, end);
#else
    if constexpr (std::endian::native != std::endian::little) {
        return map_facts_bytewise(data, length, begin, end);
    }
    return map_facts_by_words(data, length, begin, end);
#endif
}

}  // namespace cratewise
