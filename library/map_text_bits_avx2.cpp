// SPDX-License-Identifier: MIT
// A narrow map's bytes sorted 32 at a time with AVX2, compiled with it (and
// BMI1, BMI2, LZCNT) enabled where the build can dispatch to it, and only
// called when the processor has them. It sorts exactly as the 16-byte form
// does (map_text_bits.cpp), two parts a word instead of four; the counts
// are the words' bits counted, as a 32-byte part's lanes would need the
// same sums across lanes at the end that the words give for one POPCNT
// each.
#include "map_text_bits.h"

#if defined(CRATEWISE_MAP_TEXT_HAS_AVX2) && defined(__AVX2__) && defined(__POPCNT__)
#include <immintrin.h>

namespace cratewise {

namespace {

using Lanes = __m256i;

Lanes load_lanes(const unsigned char* from) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
}
Lanes equal_lanes(Lanes lanes, char c) {
    return _mm256_cmpeq_epi8(lanes, _mm256_set1_epi8(c));
}
std::uint64_t lane_bits(Lanes lanes) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(lanes));
}
// The lanes from `count` on (count below 32) made LF.
Lanes lanes_before(Lanes lanes, std::size_t count) {
    const __m256i index = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18,
                                           19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
    const __m256i kept = _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(count)), index);
    return _mm256_blendv_epi8(_mm256_set1_epi8('\n'), lanes, kept);
}

// Two parts' bits in a word each.
struct WordBits {
    std::uint64_t walls = 0, boxes = 0, goals = 0, players = 0, line_ends = 0, cr_lf = 0;
};

// The part of 32 map bytes `bytes`, its bits put at `shift` of the word;
// `next` is the 32 bytes from one byte later, which tell which CR has a LF
// after it. Gives `known` with the lanes kept that hold a cell or a line
// end: the lanes that have in every part so far. Lanes are passed by value
// alone, never through memory, as MinGW's GCC does not align its stack for
// them.
Lanes sort_part(Lanes bytes, Lanes next, unsigned shift, WordBits& word, Lanes known) {
    const Lanes wall = equal_lanes(bytes, '#');
    const Lanes floor = _mm256_or_si256(_mm256_or_si256(equal_lanes(bytes, ' '), equal_lanes(bytes, '-')),
                                        equal_lanes(bytes, '_'));
    const Lanes boxes = _mm256_or_si256(equal_lanes(bytes, '$'), equal_lanes(bytes, '*'));
    const Lanes star_or_dot = _mm256_or_si256(equal_lanes(bytes, '*'), equal_lanes(bytes, '.'));
    const Lanes man = equal_lanes(bytes, '@'), man_on_goal = equal_lanes(bytes, '+');
    const Lanes lf = equal_lanes(bytes, '\n'), cr = equal_lanes(bytes, '\r');
    const Lanes goals = _mm256_or_si256(star_or_dot, man_on_goal);
    const Lanes players = _mm256_or_si256(man, man_on_goal);
    const Lanes line_ends = _mm256_or_si256(lf, cr);
    const Lanes cells = _mm256_or_si256(_mm256_or_si256(wall, floor), _mm256_or_si256(boxes, goals));
    word.walls |= lane_bits(wall) << shift;
    word.boxes |= lane_bits(boxes) << shift;
    word.goals |= lane_bits(goals) << shift;
    word.players |= lane_bits(players) << shift;
    word.line_ends |= lane_bits(line_ends) << shift;
    word.cr_lf |= lane_bits(_mm256_and_si256(cr, equal_lanes(next, '\n'))) << shift;
    return _mm256_and_si256(known, _mm256_or_si256(_mm256_or_si256(cells, man), line_ends));
}

struct Counts {
    std::size_t boxes = 0, goals = 0, players = 0;
    std::uint64_t loose = 0;
};

// `after_cr` is bit 63 of the last word's cr_lf: the CR before this word's
// first byte, when that is the LF of a CR LF.
void put(const WordBits& word, MapTextBits& bits, std::size_t at, std::uint64_t after_cr, Counts& counts) {
    counts.loose |= word.boxes & ~word.goals;
    counts.boxes += static_cast<std::size_t>(_mm_popcnt_u64(word.boxes));
    counts.goals += static_cast<std::size_t>(_mm_popcnt_u64(word.goals));
    counts.players += static_cast<std::size_t>(_mm_popcnt_u64(word.players));
    bits.walls[at] = word.walls;
    bits.boxes[at] = word.boxes;
    bits.goals[at] = word.goals;
    bits.players[at] = word.players;
    bits.row_ends[at] = word.line_ends & ~((word.cr_lf << 1) | after_cr);
    bits.cr_lf[at] = word.cr_lf;
}

}  // namespace

bool map_text_bits_avx2(const char* map, std::size_t size, const char* text_end, MapTextBits& bits) {
    const auto* const bytes = reinterpret_cast<const unsigned char*>(map);
    // Every part but the last is followed by a byte of the map, which
    // `next` reads; the last is read alone.
    const std::size_t last = (size - 1) / 32;
    Lanes known = _mm256_set1_epi8(-1);
    Counts counts;
    std::uint64_t after_cr = 0;
    WordBits word;
    for (std::size_t part = 0; part < last; ++part) {
        const unsigned char* from = bytes + 32 * part;
        known = sort_part(load_lanes(from), load_lanes(from + 1), 32 * (part % 2), word, known);
        if (part % 2 == 1) {
            put(word, bits, part / 2, after_cr, counts);
            after_cr = word.cr_lf >> 63;
            word = WordBits{};
        }
    }
    // The last part's bytes past the map are taken for LF: neither cells
    // nor counted, and the rows' last line end. Read through a copy when
    // the text ends before 33 bytes are read.
    const std::size_t left = size - 32 * last;
    const unsigned char* from = bytes + 32 * last;
    unsigned char copy[33];
    if (static_cast<std::size_t>(reinterpret_cast<const unsigned char*>(text_end) - from) < sizeof copy) {
        std::memset(copy, '\n', sizeof copy);
        std::memcpy(copy, from, left);
        from = copy;
    }
    const unsigned shift = 32 * (last % 2);
    known = sort_part(lanes_before(load_lanes(from), left), load_lanes(from + 1), shift, word, known);
    // The words past the last part's are line ends too.
    if (shift == 0) word.line_ends |= ~std::uint64_t{0} << 32;
    put(word, bits, last / 2, after_cr, counts);
    bits.row_ends[last / 2 + 1] = bits.row_ends[last / 2 + 2] = ~std::uint64_t{0};
    if (lane_bits(known) != 0xffffffffu) return false;
    bits.box_count = counts.boxes;
    bits.goal_count = counts.goals;
    bits.player_count = counts.players;
    bits.loose_box = counts.loose != 0;
    return true;
}

}  // namespace cratewise

#endif
