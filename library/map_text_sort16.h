// SPDX-License-Identifier: MIT
// A narrow map's bytes sorted 16 at a time: with SSE2 where the build's
// baseline has it, byte by byte where it does not or where the includer
// defines CRATEWISE_MAP_TEXT_PLAIN. The includer names the function in
// CRATEWISE_MAP_TEXT_SORTER; each form is included once, in a file of its
// own, so that the helpers of one never meet the other's.
#pragma once

#include "map_text_bits.h"

#if !defined(CRATEWISE_MAP_TEXT_SORTER)
#error "name the sorter in CRATEWISE_MAP_TEXT_SORTER before including this"
#endif

#include <cstring>

#if defined(__SSE2__) && !defined(CRATEWISE_MAP_TEXT_PLAIN)
#include <emmintrin.h>
#endif

namespace cratewise {

namespace {

// 16 bytes side by side, compared all at once: a lane that passes a test
// becomes 0xff, one that fails 0.
#if defined(__SSE2__) && !defined(CRATEWISE_MAP_TEXT_PLAIN)
using Lanes = __m128i;
Lanes load_lanes(const unsigned char* from) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
}
Lanes equal_lanes(Lanes lanes, char c) {
    return _mm_cmpeq_epi8(lanes, _mm_set1_epi8(c));
}
Lanes or_lanes(Lanes a, Lanes b) {
    return _mm_or_si128(a, b);
}
Lanes and_lanes(Lanes a, Lanes b) {
    return _mm_and_si128(a, b);
}
Lanes no_lanes() {
    return _mm_setzero_si128();
}
Lanes all_lanes() {
    return _mm_set1_epi8(-1);
}
// Adds 1 to each lane of `counts` that `passed` (0xff is -1).
Lanes count_lanes(Lanes counts, Lanes passed) {
    return _mm_sub_epi8(counts, passed);
}
std::size_t sum_of_lanes(Lanes counts) {
    const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
    return static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
           static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
}
// Bit i for lane i.
std::uint32_t lane_bits(Lanes lanes) {
    return static_cast<std::uint32_t>(_mm_movemask_epi8(lanes));
}
// The lanes from `count` on (count below 16) made c.
Lanes lanes_before(Lanes lanes, std::size_t count, char c) {
    const __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i kept = _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(count)), index);
    return _mm_or_si128(_mm_and_si128(kept, lanes), _mm_andnot_si128(kept, _mm_set1_epi8(c)));
}
#else
struct Lanes {
    unsigned char at[16];
};
Lanes load_lanes(const unsigned char* from) {
    Lanes lanes;
    std::memcpy(lanes.at, from, 16);
    return lanes;
}
template <class Each>
Lanes each_lane(Each each) {
    Lanes lanes;
    for (int i = 0; i < 16; ++i) lanes.at[i] = static_cast<unsigned char>(each(i));
    return lanes;
}
Lanes equal_lanes(const Lanes& lanes, char c) {
    return each_lane([&](int i) { return lanes.at[i] == static_cast<unsigned char>(c) ? 0xff : 0; });
}
Lanes or_lanes(const Lanes& a, const Lanes& b) {
    return each_lane([&](int i) { return a.at[i] | b.at[i]; });
}
Lanes and_lanes(const Lanes& a, const Lanes& b) {
    return each_lane([&](int i) { return a.at[i] & b.at[i]; });
}
Lanes no_lanes() {
    return each_lane([](int) { return 0; });
}
Lanes all_lanes() {
    return each_lane([](int) { return 0xff; });
}
Lanes count_lanes(const Lanes& counts, const Lanes& passed) {
    return each_lane([&](int i) { return counts.at[i] + (passed.at[i] & 1); });
}
std::size_t sum_of_lanes(const Lanes& counts) {
    std::size_t sum = 0;
    for (const unsigned char count : counts.at) sum += count;
    return sum;
}
std::uint32_t lane_bits(const Lanes& lanes) {
    std::uint32_t bits = 0;
    for (int i = 0; i < 16; ++i) bits |= std::uint32_t{lanes.at[i] & 1u} << i;
    return bits;
}
Lanes lanes_before(const Lanes& lanes, std::size_t count, char c) {
    return each_lane([&](int i) { return static_cast<std::size_t>(i) < count ? lanes.at[i] : static_cast<unsigned char>(c); });
}
#endif

// What is summed over the parts, a lane at a time. A lane's counts grow by
// one a part at most, so they hold 255 parts before they wrap.
struct PartSums {
    Lanes boxes = no_lanes(), goals = no_lanes(), players = no_lanes();
    Lanes cells_or_line_ends = all_lanes();
};
constexpr std::size_t kPartsSummed = 255;

// The bits of a part of 16 bytes, bit i for byte i.
struct PartBits {
    std::uint32_t walls, boxes, goals, players, line_ends, cr_lf;
};

// The part of 16 map bytes `bytes`; `next` is the 16 bytes from one byte
// later, which tell which CR has a LF after it.
PartBits sort_part(Lanes bytes, Lanes next, PartSums& sums) {
    const Lanes wall = equal_lanes(bytes, '#');
    const Lanes floor = or_lanes(or_lanes(equal_lanes(bytes, ' '), equal_lanes(bytes, '-')), equal_lanes(bytes, '_'));
    const Lanes dollar = equal_lanes(bytes, '$'), star = equal_lanes(bytes, '*');
    const Lanes dot = equal_lanes(bytes, '.');
    const Lanes man = equal_lanes(bytes, '@'), man_on_goal = equal_lanes(bytes, '+');
    const Lanes lf = equal_lanes(bytes, '\n'), cr = equal_lanes(bytes, '\r');
    const Lanes boxes = or_lanes(dollar, star);
    const Lanes goals = or_lanes(or_lanes(dot, star), man_on_goal);
    const Lanes players = or_lanes(man, man_on_goal);
    const Lanes line_ends = or_lanes(lf, cr);
    sums.boxes = count_lanes(sums.boxes, boxes);
    sums.goals = count_lanes(sums.goals, goals);
    sums.players = count_lanes(sums.players, players);
    const Lanes known = or_lanes(or_lanes(or_lanes(wall, floor), or_lanes(boxes, players)), or_lanes(dot, line_ends));
    sums.cells_or_line_ends = and_lanes(sums.cells_or_line_ends, known);
    return {lane_bits(wall), lane_bits(boxes), lane_bits(goals), lane_bits(players), lane_bits(line_ends),
            lane_bits(and_lanes(cr, equal_lanes(next, '\n')))};
}

// Four parts' bits in a word each, put together before they are written.
struct WordBits {
    std::uint64_t walls = 0, boxes = 0, goals = 0, players = 0, line_ends = 0, cr_lf = 0;
    void add(const PartBits& part, unsigned shift) {
        walls |= std::uint64_t{part.walls} << shift;
        boxes |= std::uint64_t{part.boxes} << shift;
        goals |= std::uint64_t{part.goals} << shift;
        players |= std::uint64_t{part.players} << shift;
        line_ends |= std::uint64_t{part.line_ends} << shift;
        cr_lf |= std::uint64_t{part.cr_lf} << shift;
    }
    // `after_cr` is bit 63 of the last word's cr_lf: the CR before this
    // word's first byte, when that is the LF of a CR LF.
    // The "$" are the boxes on no goal, gathered in `loose`.
    void put(MapTextBits& bits, std::size_t word, std::uint64_t after_cr, std::uint64_t& loose) const {
        loose |= boxes & ~goals;
        bits.walls[word] = walls;
        bits.boxes[word] = boxes;
        bits.goals[word] = goals;
        bits.players[word] = players;
        bits.row_ends[word] = line_ends & ~((cr_lf << 1) | after_cr);
        bits.cr_lf[word] = cr_lf;
    }
};

}  // namespace

bool CRATEWISE_MAP_TEXT_SORTER(const char* map, std::size_t size, const char* text_end, MapTextBits& bits) {
    const auto* const bytes = reinterpret_cast<const unsigned char*>(map);
    // Every part but the last is followed by a byte of the map, which
    // `next` reads; the last is read alone.
    const std::size_t last = (size - 1) / 16;
    PartSums sums;
    std::size_t part = 0;
    std::uint64_t after_cr = 0, loose = 0;
    // A part at a time, not four: four parts' lanes at once are more than
    // the processor's registers hold, and the sums would then wait on the
    // memory they were put aside in.
    WordBits word;
    for (; part < last; ++part) {
        const unsigned char* from = bytes + 16 * part;
        word.add(sort_part(load_lanes(from), load_lanes(from + 1), sums), 16 * (part % 4));
        if (part % 4 == 3) {
            word.put(bits, part / 4, after_cr, loose);
            after_cr = word.cr_lf >> 63;
            word = WordBits{};
        }
    }
    // `last` is kPartsSummed at most: the counts have not wrapped.
    static_assert((kMapTextBytes - 1) / 16 <= kPartsSummed);
    const std::size_t boxes = sum_of_lanes(sums.boxes), goals = sum_of_lanes(sums.goals);
    const std::size_t players = sum_of_lanes(sums.players);
    // The last part's bytes past the map are taken for LF: neither cells
    // nor counted, and the rows' last line end. Read through a copy when
    // the text ends before 17 bytes are read.
    const std::size_t left = size - 16 * last;
    const unsigned char* from = bytes + 16 * last;
    unsigned char copy[17];
    if (static_cast<std::size_t>(reinterpret_cast<const unsigned char*>(text_end) - from) < sizeof copy) {
        std::memset(copy, '\n', sizeof copy);
        std::memcpy(copy, from, left);
        from = copy;
    }
    PartSums last_sums;
    last_sums.cells_or_line_ends = sums.cells_or_line_ends;
    const unsigned shift = 16 * (last % 4);
    word.add(sort_part(lanes_before(load_lanes(from), left, '\n'), load_lanes(from + 1), last_sums), shift);
    // The words past the last part's are line ends too.
    if (shift < 48) word.line_ends |= ~std::uint64_t{0} << (shift + 16);
    word.put(bits, last / 4, after_cr, loose);
    bits.row_ends[last / 4 + 1] = bits.row_ends[last / 4 + 2] = ~std::uint64_t{0};
    if (lane_bits(last_sums.cells_or_line_ends) != 0xffffu) return false;
    bits.box_count = boxes + sum_of_lanes(last_sums.boxes);
    bits.goal_count = goals + sum_of_lanes(last_sums.goals);
    bits.player_count = players + sum_of_lanes(last_sums.players);
    bits.loose_box = loose != 0;
    return true;
}

}  // namespace cratewise
