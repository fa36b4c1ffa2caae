// SPDX-License-Identifier: MIT
// The rows-of-bits walk (rows_walk.h), compiled by each of its builds into
// the namespace CRATEWISE_ROWS_WALK_ISA names, with that build's
// instruction set: no include guard, as each build includes it once.
#if !defined(CRATEWISE_ROWS_WALK_ISA)
#error "rows_walk_code.h is included by a build of the rows walk, after it names its instruction set"
#endif

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "map_text_bits.h"
#include "rows_walk.h"

namespace cratewise::CRATEWISE_ROWS_WALK_ISA {

namespace {

// The bits of 16 bytes from `at` that equal `a` or `b`: bit i for byte
// i. Read through a local copy when fewer than 16 bytes are left.
std::uint32_t row_bits(const unsigned char* cells, std::size_t size, std::size_t at,
                       unsigned char a, unsigned char b) {
    unsigned char bytes[16];
    const unsigned char* from = cells + at;
    if (size - at < 16) {
        std::memcpy(bytes, from, size - at);
        std::memset(bytes + (size - at), kOffGrid, 16 - (size - at));
        from = bytes;
    }
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(a))),
                                      _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(b))));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(hits));
#else
    std::uint32_t bits = 0;
    for (int i = 0; i < 16; ++i) {
        bits |= static_cast<std::uint32_t>(from[i] == a || from[i] == b) << i;
    }
    return bits;
#endif
}

// Spreads the bits of `reached` (all in `open`) along the runs of `open`
// holding them, in both directions. Up by one addition: the carry from the
// lowest bit reached in a run runs up to the run's end, turning the run's
// bits that were not reached to 0 and the bit past its end to 1, which the
// exclusive or with open turns back. Down in doubling steps, as many as
// the row's `bits` need.
std::uint64_t spread_in_row(std::uint64_t reached, std::uint64_t open, int bits) {
    const std::uint64_t up = (((open + reached) ^ open) | reached) & open;
    std::uint64_t down = reached, down_open = open;
    for (int shift = 1; shift < bits; shift *= 2) {
        down |= down_open & (down >> shift);
        down_open &= down_open >> shift;
    }
    return up | down;
}

// Fills `reached` (rows 1 to height, rows 0 and height + 1 empty) over the
// cells of `open` that its neighbours (Sokoban's four) lead to, for a map
// taller than a word's rows (walk_rows_of_a_word says how a shorter one is
// filled). A row is worked on only when it has a cell to take: at first
// each row beside a cell reached that it could step onto, then each row
// beside one that grew, when the growth gave it such a cell. Each row takes
// at once every cell its runs of open cells lead to, so that a room is
// filled in about one visit a row, where sweeping over all the rows until
// nothing changes takes several.
void fill_tall(std::uint64_t* reached, const std::uint64_t* open, std::size_t height, int bits) {
    std::size_t rows_to_do[kBitRows + 2];
    // Bit r % 64 of word r / 64: row r is on the list. Words, not an array
    // of flags, which would be cleared byte by byte on every call.
    std::uint64_t waiting[(kBitRows + 2 + 63) / 64] = {};
    auto is_waiting = [&](std::size_t r) { return (waiting[r / 64] >> (r % 64) & 1u) != 0; };
    auto flip_waiting = [&](std::size_t r) { waiting[r / 64] ^= std::uint64_t{1} << (r % 64); };
    std::size_t count = 0;
    for (std::size_t r = height; r >= 1; --r) {
        const std::uint64_t next_to = (reached[r] << 1) | (reached[r] >> 1) | reached[r - 1] | reached[r + 1];
        if ((next_to & open[r] & ~reached[r]) != 0) rows_to_do[count++] = r, flip_waiting(r);
    }
    while (count > 0) {
        const std::size_t r = rows_to_do[--count];
        flip_waiting(r);
        const std::uint64_t grown = spread_in_row(
            reached[r] | ((reached[r - 1] | reached[r + 1]) & open[r]), open[r], bits);
        reached[r] = grown;
        for (const std::size_t next : {r - 1, r + 1}) {
            if (next >= 1 && next <= height && !is_waiting(next) &&
                (grown & open[next] & ~reached[next]) != 0) {
                rows_to_do[count++] = next;
                flip_waiting(next);
            }
        }
    }
}

// The walk of a map taller than a word's rows: walk_row_cells says what it
// is.
bool walk_tall_row_cells(PuzzleWalk& walk, const RowCells& given, const std::uint64_t* players) {
    thread_local std::uint64_t open[kBitRows + 2], out[kBitRows + 2];
    std::uint64_t* free_reached = walk.free_rows;
    std::uint64_t* reached = walk.walked_rows;
    const std::size_t height = walk.grid.height, width = walk.grid.width;
    const std::uint64_t in_grid = ((std::uint64_t{1} << width) - 1) << 1;
    open[0] = free_reached[0] = reached[0] = 0;
    open[height + 1] = free_reached[height + 1] = reached[height + 1] = 0;
    // Each row is written once here, its start with it (a loop of zeros
    // alone would become a call to clear memory, which costs more than
    // these few rows).
    const std::size_t start_row = given.start_row + 1;
    const std::uint64_t start = players ? 0 : std::uint64_t{1} << (given.start_column + 1);
    for (std::size_t r = 1; r <= height; ++r) {
        open[r] = in_grid & ~walk.wall_rows[r] & ~given.border[r];
        out[r] = ~in_grid | given.border[r];
        free_reached[r] = r == start_row ? start : 0;
    }
    const int bits = static_cast<int>(width) + 2;
    if (players) {
        for (std::size_t r = 1; r <= height; ++r) reached[r] = players[r];
    } else {
        fill_tall(free_reached, given.free, height, bits);
        for (std::size_t r = 1; r <= height; ++r) reached[r] = free_reached[r];
    }
    fill_tall(reached, open, height, bits);
    // The walk leaves by a step off the grid or onto a space on its border.
    if (reached[1] != 0 || reached[height] != 0) return false;
    for (std::size_t r = 1; r <= height; ++r) {
        const std::uint64_t steps = (reached[r] << 1) | (reached[r] >> 1) | reached[r - 1] | reached[r + 1];
        if (steps & out[r]) return false;
    }
    walk.marks_pending = true;
    return true;
}

// A map no taller than this keeps the rows waiting to be filled as the
// bits of one word (bit r for row r), rows 0 and height + 1 among them.
constexpr std::size_t kWordRows = 62;

// spread_in_row for a row whose runs of open cells are no longer than 2 to
// the power kDoublings: a count known when compiled, so that the doubling
// steps are written out, with no loop, and none is taken that the row's
// runs do not need. (Steps that reach three or four lengths at once, each
// kept where the cells it passes are open, chain fewer operations, but take
// more of them, and the rows of a fill are spread two at a time: more were
// slower.)
template <int kDoublings>
std::uint64_t spread_in_short_runs(std::uint64_t reached, std::uint64_t open) {
    return spread_in_row(reached, open, 1 << kDoublings);
}

// The cells of `cells`, row r's, with a neighbour in `out`.
std::uint64_t stepping_out(std::uint64_t cells, std::size_t r, const std::uint64_t* out) {
    return (((cells << 1) | (cells >> 1)) & out[r]) | (cells & (out[r - 1] | out[r + 1]));
}

// Fills `reached` over `open` from the rows `waiting` (bit r for row r),
// which must hold every row beside a cell reached that could step onto one
// of its open cells. Rows 0 and height + 1 are never open, so never join.
//
// The rows waiting live in a register, and whether a row joins them is
// told by arithmetic, not by a jump the processor would guess wrong as
// often as right. Each visit is a chain of steps that wait on each other
// (the row's number, its neighbours' loads, the spread, the test of its
// neighbours, back into the word), so two rows are worked on at once, the
// lowest waiting and the highest, whose chains overlap. When they are
// neighbours each reads the other as it was, and is tested against it as
// grown, so that neither misses a cell of the other.
//
// With kLeaving, the cells reached that have a neighbour in `out` (its
// rows 0 and height + 1 all ones): a walk that grows onto such a cell
// leaves the grid.
template <int kDoublings, bool kLeaving>
std::uint64_t fill_two_rows_at_a_time(std::uint64_t* reached, const std::uint64_t* open,
                                      const std::uint64_t* out, std::uint64_t waiting) {
    std::uint64_t leaving = 0;
    while (waiting != 0) {
        const auto low = static_cast<std::size_t>(std::countr_zero(waiting));
        const auto high = static_cast<std::size_t>(63 - std::countl_zero(waiting));
        waiting &= ~((std::uint64_t{1} << low) | (std::uint64_t{1} << high));
        const std::uint64_t below_low = reached[low - 1], above_low = reached[low + 1];
        const std::uint64_t below_high = reached[high - 1], above_high = reached[high + 1];
        const std::uint64_t low_grown = spread_in_short_runs<kDoublings>(
            reached[low] | ((below_low | above_low) & open[low]), open[low]);
        const std::uint64_t high_grown = spread_in_short_runs<kDoublings>(
            reached[high] | ((below_high | above_high) & open[high]), open[high]);
        reached[low] = low_grown;
        reached[high] = high_grown;
        const std::uint64_t now_above_low = low + 1 == high ? high_grown : above_low;
        const std::uint64_t now_below_high = low + 1 == high ? low_grown : below_high;
        waiting |= std::uint64_t{(low_grown & open[low - 1] & ~below_low) != 0} << (low - 1);
        waiting |= std::uint64_t{(low_grown & open[low + 1] & ~now_above_low) != 0} << (low + 1);
        waiting |= std::uint64_t{(high_grown & open[high - 1] & ~now_below_high) != 0} << (high - 1);
        waiting |= std::uint64_t{(high_grown & open[high + 1] & ~above_high) != 0} << (high + 1);
        if constexpr (kLeaving) {
            leaving |= stepping_out(low_grown, low, out) | stepping_out(high_grown, high, out);
        }
    }
    return leaving;
}

// walk_row_cells for a map no taller than kWordRows whose rows of open
// cells are no longer than 2 to the power kDoublings; `open` and `out` are
// the caller's, rows 0 to height + 1 (out's rows 0 and height + 1 all
// ones), and the walk's rows are all cleared.
//
// The free walk grows from the player's run outward, row after row, and
// then visits only the rows its pockets leave to take. The whole walk
// starts as the free walk with the open cells beside it (its boxes), taken
// in one pass, and visits only the rows where those lead to more: none
// when they lead nowhere, as most boxes in a room do. Whether it leaves is
// told by these passes, and by each visit for the cells it adds.
template <int kDoublings>
bool walk_rows_of_a_word(PuzzleWalk& walk, const RowCells& given, const std::uint64_t* players,
                         const std::uint64_t* open, const std::uint64_t* out) {
    std::uint64_t* reached = walk.walked_rows;
    const std::size_t height = walk.grid.height;
    const std::uint64_t* from = players;
    if (!players) {
        std::uint64_t* free_reached = walk.free_rows;
        const std::uint64_t* free = given.free;
        const std::size_t row = given.start_row + 1;
        std::uint64_t upward =
            spread_in_short_runs<kDoublings>(std::uint64_t{1} << (given.start_column + 1), free[row]);
        std::uint64_t downward = upward;
        free_reached[row] = upward;
        // Outward from the player's row, up and down at once, each row
        // taking what the row before it leads to: two chains that hold no
        // load and no test, which fill most rooms but their pockets. Once
        // the nearer end of the grid is met, the chain to the other end
        // goes on alone.
        const std::size_t rows_up = row - 1, rows_down = height - row;
        const std::size_t rows_both = rows_up < rows_down ? rows_up : rows_down;
        std::size_t i = 1;
        for (; i <= rows_both && (upward | downward) != 0; ++i) {
            const std::size_t above = row - i, below = row + i;
            upward = spread_in_short_runs<kDoublings>(upward & free[above], free[above]);
            downward = spread_in_short_runs<kDoublings>(downward & free[below], free[below]);
            free_reached[above] = upward;
            free_reached[below] = downward;
        }
        for (; i <= rows_up && upward != 0; ++i) {
            upward = spread_in_short_runs<kDoublings>(upward & free[row - i], free[row - i]);
            free_reached[row - i] = upward;
        }
        for (; i <= rows_down && downward != 0; ++i) {
            downward = spread_in_short_runs<kDoublings>(downward & free[row + i], free[row + i]);
            free_reached[row + i] = downward;
        }
        // The pockets: the rows that a row beside them leads into.
        std::uint64_t waiting = 0;
        for (std::size_t r = 1; r <= height; ++r) {
            const std::uint64_t beside = free_reached[r - 1] | free_reached[r + 1];
            waiting |= std::uint64_t{(beside & free[r] & ~free_reached[r]) != 0} << r;
        }
        fill_two_rows_at_a_time<kDoublings, false>(free_reached, free, out, waiting);
        from = free_reached;
    }
    // First the open cells beside the free walk (its boxes), each row's at
    // once; then the rows where these lead to more, and whether the walk
    // so far leaves.
    std::uint64_t added[kWordRows + 2], leaving = 0;
    added[0] = added[height + 1] = 0;
    for (std::size_t r = 1; r <= height; ++r) {
        const std::uint64_t cells = from[r];
        const std::uint64_t steps = (cells << 1) | (cells >> 1) | from[r - 1] | from[r + 1];
        added[r] = steps & open[r] & ~cells;
        reached[r] = cells | added[r];
        leaving |= steps & out[r];
    }
    std::uint64_t waiting = 0;
    leaving |= reached[1] | reached[height];
    for (std::size_t r = 1; r <= height; ++r) {
        const std::uint64_t more = added[r];
        const std::uint64_t from_more = (more << 1) | (more >> 1) | added[r - 1] | added[r + 1];
        waiting |= std::uint64_t{(from_more & open[r] & ~reached[r]) != 0} << r;
        leaving |= from_more & out[r];
    }
    leaving |= fill_two_rows_at_a_time<kDoublings, true>(reached, open, out, waiting);
    if (leaving != 0) return false;
    walk.marks_pending = true;
    return true;
}

// The walk of walk_from_players for one player of a narrow Sokoban map, a
// row of bits at a time, with no queues (the identity reads them only for
// the other variants). The marks are left to put_marks: the problems need
// none of them.
//
// Several players (`players`, their rows) walk together, from all their
// cells at once: only whether they leave is asked then, as such a map has
// no inside, so there is no free walk.
//
// The walk leaves by a step off the grid or onto a space on its border.
}  // namespace

bool walk_row_cells(PuzzleWalk& walk, const RowCells& given, const std::uint64_t* players) {
    const std::size_t height = walk.grid.height, width = walk.grid.width;
    if (height > kWordRows) return walk_tall_row_cells(walk, given, players);
    // On the stack: a thread's own array would be found through a call
    // in a shared library.
    std::uint64_t open[kWordRows + 2], out[kWordRows + 2];
    std::uint64_t* free_reached = walk.free_rows;
    std::uint64_t* reached = walk.walked_rows;
    const std::uint64_t in_grid = ((std::uint64_t{1} << width) - 1) << 1;
    open[0] = free_reached[0] = reached[0] = 0;
    open[height + 1] = free_reached[height + 1] = reached[height + 1] = 0;
    out[0] = out[height + 1] = ~std::uint64_t{0};
    for (std::size_t r = 1; r <= height; ++r) {
        open[r] = in_grid & ~walk.wall_rows[r] & ~given.border[r];
        out[r] = ~in_grid | given.border[r];
        free_reached[r] = 0;
    }
    // A run is never longer than the grid is wide.
    if (width <= 4) return walk_rows_of_a_word<2>(walk, given, players, open, out);
    if (width <= 16) return walk_rows_of_a_word<4>(walk, given, players, open, out);
    return walk_rows_of_a_word<6>(walk, given, players, open, out);
}

// The row cells of the walk's grid copy, its one player taken off its
// cell; walk.rows_tell_all says whether every cell is one of "# .$*".
void row_cells_of_copy(PuzzleWalk& walk, RowCells& cells_out) {
    GridCopy& grid = walk.grid;
    unsigned char* cells = grid.cells.data();
    const std::size_t size = grid.cells.size(), height = grid.height, width = grid.width;
    const std::uint64_t in_grid = ((std::uint64_t{1} << width) - 1) << 1;
    std::size_t start = 0;
    while (cells[start] != '@' && cells[start] != '+') ++start;
    cells_out.start_row = (start - grid.first) / grid.stride;
    cells_out.start_column = (start - grid.first) % grid.stride;
    cells[start] = (cells[start] == '+' ? '.' : ' ');
    bool known = true;  // every cell a wall, floor, goal or box
    for (std::size_t r = 0; r < height; ++r) {
        std::uint64_t walls = 0, free = 0, border = 0, boxes = 0, goals = 0;
        const std::size_t row = grid.first + r * grid.stride;
        for (std::size_t c = 0; c < width; c += 16) {
            const std::size_t at = row + c;
            walls |= std::uint64_t{row_bits(cells, size, at, '#', '#')} << c;
            free |= std::uint64_t{row_bits(cells, size, at, ' ', '.')} << c;
            border |= std::uint64_t{row_bits(cells, size, at, kBorderSpace, kBorderSpace)} << c;
            boxes |= std::uint64_t{row_bits(cells, size, at, '$', '*')} << c;
            goals |= std::uint64_t{row_bits(cells, size, at, '.', '*')} << c;
        }
        cells_out.free[r + 1] = (free << 1) & in_grid;
        cells_out.border[r + 1] = (border << 1) & in_grid;
        walk.wall_rows[r + 1] = (walls << 1) & in_grid;
        walk.box_rows[r + 1] = (boxes << 1) & in_grid;
        walk.goal_rows[r + 1] = (goals << 1) & in_grid;
        known &= ((walls | free | border | boxes) << 1 | ~in_grid) == ~std::uint64_t{0};
    }
    cells_out.free[0] = cells_out.free[height + 1] = 0;
    walk.rows_tell_all = known;
}

// A map no taller than this is walked straight from its text, when it is
// a narrow Sokoban map of cells of "# .$*@+-_" alone: no copy of its grid
// is made. The identity's cut, of its inside or of its grid as it stands,
// is then never taller than a word, so that it never needs the copy
// either.
constexpr std::size_t kTextRows = 64;

// Walks a narrow Sokoban map straight from its text: false, with nothing
// decided, when it is not one that kTextRows says. Its bytes are sorted
// first (map_text_bits.h says why); each row is then cut out of the
// arrays from its first byte to its line end. What depends on the width
// (the spaces that fill the grid, its border) is worked out from the
// rows' words once the widest is known.
bool walk_text(const cratewise_collection& set, const PuzzleBounds& puzzle, PuzzleWalk& walk) {
    thread_local RowCells cells;
    thread_local MapTextBits map;
    const std::size_t map_begin = puzzle.map_begin, map_end = puzzle.map_end;
    if (map_end <= map_begin || map_end - map_begin > kMapTextBytes) return false;
    const std::size_t size = map_end - map_begin;
    if (!map_text_bits(set.data + map_begin, size, set.data + set.length, map, set.scan_path)) return false;
    std::size_t height = 0, width = 0;
    // The rows' ends are taken from the words of row_ends one by one, a
    // bit cleared each: the next row's start then waits on no memory read.
    std::size_t end_word = 0;
    std::uint64_t ends = map.row_ends[0];
    for (std::size_t at = 0; at < size; ++height) {
        if (height == kTextRows) return false;
        while (ends == 0) ends = map.row_ends[++end_word];
        const std::size_t end = 64 * end_word + static_cast<std::size_t>(std::countr_zero(ends));
        ends &= ends - 1;
        const std::size_t length = end - at;
        if (length > kBitColumns) return false;
        const std::uint64_t in_row = ((std::uint64_t{1} << length) - 1) << 1;
        // Nearly every row is short enough for one read of each array.
        std::uint64_t walls = 0, boxes = 0, goals = 0, men = 0;
        if (length <= kNearBits) {
            walls = near_bits_from(map.walls, at);
            boxes = near_bits_from(map.boxes, at);
            goals = near_bits_from(map.goals, at);
            men = near_bits_from(map.players, at);
        } else {
            walls = bits_from(map.walls, at);
            boxes = bits_from(map.boxes, at);
            goals = bits_from(map.goals, at);
            men = bits_from(map.players, at);
        }
        walls = (walls << 1) & in_row;
        boxes = (boxes << 1) & in_row;
        goals = (goals << 1) & in_row;
        men = (men << 1) & in_row;
        walk.player_rows[height + 1] = men;
        walk.wall_rows[height + 1] = walls;
        walk.box_rows[height + 1] = boxes;
        walk.goal_rows[height + 1] = goals;
        width = length > width ? length : width;
        // The next row starts past the line end, a CR LF's two bytes.
        at = end + 1 + std::size_t{bit_at(map.cr_lf, end)};
    }
    if (width == 0) return false;
    walk.grid.height = height;
    walk.grid.width = width;
    const std::uint64_t in_grid = ((std::uint64_t{1} << width) - 1) << 1;
    const std::uint64_t edges = std::uint64_t{2} | (std::uint64_t{1} << width);
    for (std::size_t r = 0; r < height; ++r) {
        // Every byte of a row is a cell: what is none of the others is
        // floor, as is the grid past the row's bytes.
        const std::uint64_t men = walk.player_rows[r + 1], boxes = walk.box_rows[r + 1];
        const std::uint64_t goals = walk.goal_rows[r + 1];
        const std::uint64_t spaces = in_grid & ~(walk.wall_rows[r + 1] | boxes | goals | men);
        const std::uint64_t border = spaces & (r == 0 || r + 1 == height ? in_grid : edges);
        // The free cells: the floor but its border, the goals ("." and "+")
        // and the players.
        cells.free[r + 1] = (spaces & ~border) | (goals & ~boxes) | men;
        cells.border[r + 1] = border;
    }
    const std::size_t players = map.player_count;
    walk.problems = counted_problems(map.box_count, map.loose_box, map.goal_count, players);
    // The walk starts from the first player, in the first row holding one.
    std::size_t start_row = 0;
    if (players != 0) {
        while (walk.player_rows[start_row + 1] == 0) ++start_row;
        cells.start_row = start_row;
        cells.start_column = static_cast<std::size_t>(std::countr_zero(walk.player_rows[start_row + 1])) - 1;
    }
    walk.rows_tell_all = true;
    walk.rows_stand = true;
    walk.grid_copied = false;
    walk.player_rows[0] = walk.player_rows[height + 1] = 0;
    if (players == 0) return true;
    cells.free[0] = cells.free[height + 1] = 0;
    const bool closed = walk_row_cells(walk, cells, players > 1 ? walk.player_rows : nullptr);
    if (!closed) walk.problems |= CRATEWISE_PROBLEM_OPEN;
    walk.inside = closed && players == 1;
    return true;
}

}  // namespace cratewise::CRATEWISE_ROWS_WALK_ISA
