// SPDX-License-Identifier: MIT
// The canonical text read off rows of bits; identity_from_bit_rows.h says
// when, and puzzle_identity.h the rules. Compiled by each of its builds
// into the namespace CRATEWISE_BIT_ROWS_ISA names, with that build's
// instruction set: no include guard, as each build includes it once.
#if !defined(CRATEWISE_BIT_ROWS_ISA)
#error "identity_from_bit_rows_code.h is included by a build, after it names its instruction set"
#endif

#include "identity_from_bit_rows.h"

#include <algorithm>
#include <array>
#include <bit>

#include "puzzle_identity.h"

namespace cratewise::CRATEWISE_BIT_ROWS_ISA {

namespace {

std::uint64_t reversed(std::uint64_t x) {
    x = ((x >> 1) & 0x5555555555555555u) | ((x & 0x5555555555555555u) << 1);
    x = ((x >> 2) & 0x3333333333333333u) | ((x & 0x3333333333333333u) << 2);
    x = ((x >> 4) & 0x0f0f0f0f0f0f0f0fu) | ((x & 0x0f0f0f0f0f0f0f0fu) << 4);
    x = ((x >> 8) & 0x00ff00ff00ff00ffu) | ((x & 0x00ff00ff00ff00ffu) << 8);
    x = ((x >> 16) & 0x0000ffff0000ffffu) | ((x & 0x0000ffff0000ffffu) << 16);
    return (x >> 32) | (x << 32);
}

// One row of a turn: bit j for its cell j.
// Left unset when made without braces: the choice of the best turn keeps
// one for each turn, which it fills only for the turns still in.
struct TurnRow {
    std::uint64_t walls, boxes, goals, player;
};

// Turn t's row count: 4 when its rows are the cut's columns, + 2 when they
// run from the cut's last line, + 1 when each runs from its far end (the
// index of FirstCells).
std::size_t rows_of_turn(const BitRowTurns& turns, int t) {
    return (t & 4) ? turns.width : turns.height;
}

// Column c of the cut, gathered a bit a row.
TurnRow gathered_column(const BitRowTurns& turns, std::size_t c) {
    TurnRow column{};
    for (std::size_t r = 0; r < turns.height; ++r) {
        column.walls |= ((turns.walls[r] >> c) & 1u) << r;
        column.boxes |= ((turns.boxes[r] >> c) & 1u) << r;
        column.goals |= ((turns.goals[r] >> c) & 1u) << r;
    }
    if (turns.as_it_stands) {
        for (std::size_t r = 0; r < turns.height; ++r) column.player |= ((turns.players[r] >> c) & 1u) << r;
    }
    return column;
}

// Row i of turn t (i below its row count): a line of the cut, or one of
// its columns, gathered once. Inline: it is called for each turn still in
// at each row, and a call would pass its rows through memory.
inline TurnRow turn_row(BitRowTurns& turns, int t, std::size_t i) {
    const bool columns = (t & 4) != 0, lines_back = (t & 2) != 0, along_back = (t & 1) != 0;
    TurnRow row;
    if (!columns) {
        const std::size_t r = lines_back ? turns.height - 1 - i : i;
        row.walls = turns.walls[r];
        row.boxes = turns.boxes[r];
        row.goals = turns.goals[r];
        row.player = turns.players[r];
    } else {
        const std::size_t c = lines_back ? turns.width - 1 - i : i;
        if ((turns.gathered >> c & 1u) == 0) {
            const TurnRow column = gathered_column(turns, c);
            turns.column_walls[c] = column.walls;
            turns.column_boxes[c] = column.boxes;
            turns.column_goals[c] = column.goals;
            turns.column_players[c] = column.player;
            turns.gathered |= std::uint64_t{1} << c;
        }
        row.walls = turns.column_walls[c];
        row.boxes = turns.column_boxes[c];
        row.goals = turns.column_goals[c];
        row.player = turns.column_players[c];
    }
    if (along_back) {
        const int shift = 64 - static_cast<int>(columns ? turns.height : turns.width);
        row.walls = reversed(row.walls) >> shift;
        row.boxes = reversed(row.boxes) >> shift;
        row.goals = reversed(row.goals) >> shift;
        // Only a grid as it stands has players of its own.
        if (row.player != 0) row.player = reversed(row.player) >> shift;
    }
    if (i == turns.player_row[t]) row.player |= std::uint64_t{1} << turns.player_column[t];
    return row;
}

// The byte of cell j of a turn's row. A box and a wall never share a cell,
// nor the player and either.
unsigned char cell_byte(const TurnRow& row, int j) {
    static constexpr unsigned char kBytes[16] = {' ', '#', '$', '?', '.', '?', '*', '?',
                                                 '@', '?', '?', '?', '+', '?', '?', '?'};
    const unsigned code = static_cast<unsigned>((row.walls >> j) & 1u) |
                          static_cast<unsigned>((row.boxes >> j) & 1u) << 1 |
                          static_cast<unsigned>((row.goals >> j) & 1u) << 2 |
                          static_cast<unsigned>((row.player >> j) & 1u) << 3;
    return kBytes[code];
}

// Whether row x's cells come before row y's in a text, and whether they are
// the same. Rows that differ are told apart at their first differing cell:
// a row that holds a space there, or has ended, comes first either way,
// since a line feed and a space sort before every other cell. Beyond a
// row's last cell its bits are spaces, which its text leaves off, so rows
// of two lengths compare alike.
bool same_row(const TurnRow& x, const TurnRow& y) {
    return ((x.walls ^ y.walls) | (x.boxes ^ y.boxes) | (x.goals ^ y.goals) | (x.player ^ y.player)) == 0;
}

bool row_comes_first(const TurnRow& x, const TurnRow& y) {
    const std::uint64_t differ = (x.walls ^ y.walls) | (x.boxes ^ y.boxes) | (x.goals ^ y.goals) |
                                 (x.player ^ y.player);
    if (differ == 0) return false;
    const int j = std::countr_zero(differ);
    return cell_byte(x, j) < cell_byte(y, j);
}

// The turn whose text comes first among those in `in` (bit t for turn t),
// whose rows before row `from` are all alike, the earliest of those with
// that text: the turns are read a row at a time side by side, and after
// each row only those with the least row so far stay in. Most are out
// after their first or second row. A turn whose rows have run out while it
// stayed in is the beginning of every other's text, so it comes first.
int first_turn_from(BitRowTurns& turns, unsigned in, std::size_t from) {
    for (std::size_t i = from;; ++i) {
        for (int t = 0; t < 8; ++t) {
            if ((in >> t & 1u) != 0 && rows_of_turn(turns, t) == i) return t;
        }
        TurnRow rows[8];
        int least = -1;
        for (int t = 0; t < 8; ++t) {
            if ((in >> t & 1u) == 0) continue;
            rows[t] = turn_row(turns, t, i);
            if (least < 0 || row_comes_first(rows[t], rows[least])) least = t;
        }
        unsigned still = 0;
        for (int t = 0; t < 8; ++t) {
            if ((in >> t & 1u) != 0 && same_row(rows[t], rows[least])) still |= 1u << t;
        }
        in = still;
        if ((in & (in - 1)) == 0) return least;
    }
}

// The turns whose first row comes first (bit t for turn t), when every
// turn's first row holds walls and spaces alone; 0 when one holds anything
// else. Each turn's first row is an edge of the cut: its first or last
// line, or its first or last column, read from either end; the walk's cut
// has only walls there (a square walked has a wall or a square walked on
// each side, so it is never on an edge). Then a row comes first when it
// holds a space at the first cell where the two differ: with cell 0 as the
// highest bit (the row reversed), the row that comes first is the least
// number. A row read from its far end is the line reversed, so that number
// is the line shifted up, with no reversal. The edge columns are gathered
// here, walls alone, and kept for the turns that read them again.
unsigned first_rows_of_walls(BitRowTurns& turns) {
    const std::size_t height = turns.height, width = turns.width;
    for (int t = 0; t < 8; ++t) {
        if (turns.player_row[t] == 0) return 0;
    }
    const int right = static_cast<int>(width) - 1;
    std::uint64_t left_column = 0, right_column = 0, others = 0;
    for (std::size_t r = 0; r < height; ++r) {
        const std::uint64_t walls = turns.walls[r];
        left_column |= (walls & 1u) << r;
        right_column |= ((walls >> right) & 1u) << r;
        others |= turns.boxes[r] | turns.goals[r] | turns.players[r];
    }
    const std::size_t last = height - 1;
    const std::uint64_t edge_columns = std::uint64_t{1} | std::uint64_t{1} << right;
    const std::uint64_t edge_lines = turns.boxes[0] | turns.goals[0] | turns.players[0] |
                                     turns.boxes[last] | turns.goals[last] | turns.players[last];
    if ((others & edge_columns) != 0 || edge_lines != 0) return 0;
    const int line_shift = 64 - static_cast<int>(width);
    const int column_shift = 64 - static_cast<int>(height);
    const std::uint64_t order[8] = {reversed(turns.walls[0]),    turns.walls[0] << line_shift,
                                    reversed(turns.walls[last]), turns.walls[last] << line_shift,
                                    reversed(left_column),       left_column << column_shift,
                                    reversed(right_column),      right_column << column_shift};
    for (const std::size_t c : {std::size_t{0}, static_cast<std::size_t>(right)}) {
        turns.column_walls[c] = c == 0 ? left_column : right_column;
        turns.column_boxes[c] = turns.column_goals[c] = turns.column_players[c] = 0;
    }
    turns.gathered |= edge_columns;
    std::uint64_t least = order[0];
    for (int t = 1; t < 8; ++t) least = std::min(least, order[t]);
    unsigned in = 0;
    for (int t = 0; t < 8; ++t) in |= static_cast<unsigned>(order[t] == least) << t;
    return in;
}

// The turn whose text comes first, the earliest of those with that text.
int first_turn(BitRowTurns& turns) {
    const unsigned in = first_rows_of_walls(turns);
    if (in == 0) return first_turn_from(turns, 0xffu, 0);
    if ((in & (in - 1)) == 0) return std::countr_zero(in);
    return first_turn_from(turns, in, 1);
}

// A byte a bit: byte k of kSpread[b] is 0xff when bit k of b is set.
constexpr std::array<std::uint64_t, 256> kSpread = [] {
    std::array<std::uint64_t, 256> spread{};
    for (unsigned b = 0; b < 256; ++b) {
        for (unsigned k = 0; k < 8; ++k) {
            if ((b >> k) & 1u) spread[b] |= std::uint64_t{0xff} << (8 * k);
        }
    }
    return spread;
}();

// Cells 8 * group to 8 * group + 7 of a row as the bytes of its text, cell
// j in byte j - 8 * group: a space, and the bits each kind of cell flips in
// it (a box on a goal, "*", is a box's and a goal's; "+" the player's, a
// goal's and its own). Eight cells a few word operations, where a cell at
// a time would be as many.
std::uint64_t row_bytes(const TurnRow& row, int group) {
    const int shift = 8 * group;
    const unsigned walls = static_cast<unsigned>(row.walls >> shift) & 0xffu;
    const unsigned boxes = static_cast<unsigned>(row.boxes >> shift) & 0xffu;
    const unsigned goals = static_cast<unsigned>(row.goals >> shift) & 0xffu;
    const unsigned player = static_cast<unsigned>(row.player >> shift) & 0xffu;
    return 0x2020202020202020u ^ (kSpread[walls] & 0x0303030303030303u) ^
           (kSpread[boxes] & 0x0404040404040404u) ^ (kSpread[goals] & 0x0e0e0e0e0e0e0e0eu) ^
           (kSpread[player] & 0x6060606060606060u) ^ (kSpread[player & goals] & 0x6565656565656565u);
}

// The most bytes write_best writes: each row's cells and its line feed,
// and room for the whole word of the last 8 bytes written.
std::size_t most_text_bytes(const BitRowTurns& turns) {
    return rows_of_turn(turns, turns.best) * (std::max(turns.height, turns.width) + 1) + 8;
}

// The cut's cells as the bytes of its text, a row of kMatrixStride bytes
// for each row of the cut, read down its columns by the turns whose rows
// are the cut's columns.
constexpr std::size_t kMatrixStride = 64;

// Cells 8 * group to 8 * group + 7 of each of the cut's rows into the
// matrix, as the bytes of its text.
void make_matrix_columns(const BitRowTurns& turns, unsigned char* matrix, std::size_t group) {
    for (std::size_t r = 0; r < turns.height; ++r) {
        const TurnRow row{turns.walls[r], turns.boxes[r], turns.goals[r], turns.players[r]};
        const std::uint64_t word = row_bytes(row, static_cast<int>(group));
        unsigned char* bytes = matrix + r * kMatrixStride + 8 * group;
        for (int k = 0; k < 8; ++k) bytes[k] = static_cast<unsigned char>(word >> (8 * k));
    }
}

// The best turn's text into out (most_text_bytes of room); returns its
// length. Each row's cells up to its last that is no space, a line feed
// between rows. A turn whose rows are the cut's rows is written 8 cells a
// word. One whose rows are the cut's columns is read down a matrix of the
// cut's bytes, made 8 cells a word too: a byte each, where reading each
// cell off the rows of bits costs a dozen operations.
// `out` takes the text: out.word(bytes, count) its next `count` bytes, byte
// 0 first, out.byte(byte) one. It is returned, so that what it keeps (the
// hash, above all) stays in a register while the text is read, where a
// reference to it would pass it through memory at every row.
template <typename Out>
Out read_best(BitRowTurns& turns, Out out) {
    const int t = turns.best;
    const std::size_t rows = rows_of_turn(turns, t);
    if ((t & 4) == 0) {
        for (std::size_t i = 0; i < rows; ++i) {
            if (i > 0) out.byte('\n');
            const TurnRow row = turn_row(turns, t, i);
            const int end = 64 - std::countl_zero(row.walls | row.boxes | row.goals | row.player);
            for (int group = 0; 8 * group < end; ++group) {
                out.word(row_bytes(row, group), std::min(8, end - 8 * group));
            }
        }
        return out;
    }
    const bool lines_back = (t & 2) != 0, along_back = (t & 1) != 0;
    const std::size_t height = turns.height, width = turns.width;
    unsigned char matrix[BitRowTurns::kMostRows * kMatrixStride];
    // The matrix is made 8 columns at a time, when a text row first reads
    // them: the hash starts after the first 8 alone, and the rest are made
    // while it works through them, the chain of the hash being serial.
    std::uint64_t made = 0;
    const std::size_t player_row = turns.player_row[t], player_along = turns.player_column[t];
    const std::size_t player_column = player_row == SIZE_MAX ? SIZE_MAX
                                      : lines_back           ? width - 1 - player_row
                                                             : player_row;
    // Cell j of a text row, down the cut's column or up it.
    const std::ptrdiff_t step = along_back ? -static_cast<std::ptrdiff_t>(kMatrixStride)
                                           : static_cast<std::ptrdiff_t>(kMatrixStride);
    for (std::size_t i = 0; i < rows; ++i) {
        if (i > 0) out.byte('\n');
        const std::size_t column = lines_back ? width - 1 - i : i;
        const std::size_t group = column / 8;
        if ((made >> group & 1u) == 0) {
            made |= std::uint64_t{1} << group;
            make_matrix_columns(turns, matrix, group);
            if (player_column / 8 == group) {
                const std::size_t row = along_back ? height - 1 - player_along : player_along;
                unsigned char& cell = matrix[row * kMatrixStride + player_column];
                cell = cell == '.' ? '+' : '@';
            }
        }
        const unsigned char* first = matrix + (along_back ? (height - 1) * kMatrixStride : 0) + column;
        // The row ends at the last cell that is no space, looked for from
        // its far end.
        std::ptrdiff_t end = static_cast<std::ptrdiff_t>(height);
        while (end > 0 && first[(end - 1) * step] == ' ') --end;
        for (std::ptrdiff_t j = 0; j < end; ++j) out.byte(first[j * step]);
    }
    return out;
}

}  // namespace

namespace {

// A map with no inside: its grid as it stands, cut, and the best turn, no
// player placed.
bool bit_row_turns_as_it_stands(const PuzzleWalk& walk, BitRowTurns& turns) {
    const std::size_t height = walk.grid.height;
    std::size_t top = 0, bottom = 0;
    std::uint64_t columns = 0;
    bool any = false;
    for (std::size_t r = 1; r <= height; ++r) {
        const std::uint64_t cells = walk.wall_rows[r] | walk.box_rows[r] | walk.goal_rows[r] | walk.player_rows[r];
        if (cells == 0) continue;
        if (!any) top = r, any = true;
        bottom = r;
        columns |= cells;
    }
    if (!any || bottom - top + 1 > BitRowTurns::kMostRows) return false;
    const int left = std::countr_zero(columns);
    turns.height = bottom - top + 1;
    turns.width = static_cast<std::size_t>(64 - std::countl_zero(columns) - left);
    turns.as_it_stands = true;
    for (std::size_t i = 0; i < turns.height; ++i) {
        const std::size_t r = top + i;
        turns.walls[i] = walk.wall_rows[r] >> left;
        turns.boxes[i] = walk.box_rows[r] >> left;
        turns.goals[i] = walk.goal_rows[r] >> left;
        turns.players[i] = walk.player_rows[r] >> left;
    }
    for (int t = 0; t < 8; ++t) turns.player_row[t] = SIZE_MAX;
    turns.gathered = 0;
    turns.best = first_turn(turns);
    return true;
}

}  // namespace

bool bit_row_turns(const PuzzleWalk& walk, BitRowTurns& turns) {
    if (!walk.inside && walk.rows_stand) return bit_row_turns_as_it_stands(walk, turns);
    if (!walk.inside || !walk.rows_tell_all) return false;
    const std::size_t height = walk.grid.height;
    const std::uint64_t* reached = walk.walked_rows;
    // Step 1: the walls kept are those among the eight squares around a
    // cell walked; every other cell not walked is a space, as is the floor.
    std::size_t top = 0, bottom = 0;
    std::uint64_t columns = 0;
    bool any = false;
    std::uint64_t cells[PuzzleWalk::kBitRows + 2];
    for (std::size_t r = 1; r <= height; ++r) {
        const std::uint64_t near = reached[r - 1] | reached[r] | reached[r + 1];
        const std::uint64_t around = near | (near << 1) | (near >> 1);
        cells[r] = (walk.wall_rows[r] & around) | ((walk.box_rows[r] | walk.goal_rows[r]) & reached[r]);
        if (cells[r] == 0) continue;
        if (!any) top = r, any = true;
        bottom = r;
        columns |= cells[r];
    }
    // The player's walls close it in, so the cut is never empty; a cut
    // taller than a word is read off the grid.
    if (!any || bottom - top + 1 > BitRowTurns::kMostRows) return false;
    const int left = std::countr_zero(columns);
    turns.height = bottom - top + 1;
    turns.width = static_cast<std::size_t>(64 - std::countl_zero(columns) - left);
    turns.as_it_stands = false;
    std::uint64_t free[BitRowTurns::kMostRows];
    std::uint64_t free_columns = 0;
    for (std::size_t i = 0; i < turns.height; ++i) {
        const std::size_t r = top + i;
        const std::uint64_t walked = reached[r];
        turns.walls[i] = (walk.wall_rows[r] & cells[r]) >> left;
        turns.boxes[i] = (walk.box_rows[r] & walked) >> left;
        turns.goals[i] = (walk.goal_rows[r] & walked) >> left;
        turns.players[i] = 0;
        free[i] = walk.free_rows[r] >> left;
        free_columns |= free[i];
    }
    // Step 2: each turn's player, in the turn's rows and columns, from the
    // free walk's first and last row and its leftmost and rightmost column
    // (the player's own cell is one, so it has them); the order of
    // FirstCells (turn_first_cells.h).
    auto first_row = [&](std::uint64_t bits) {
        std::size_t i = 0;
        while ((free[i] & bits) == 0) ++i;
        return i;
    };
    auto last_row = [&](std::uint64_t bits) {
        std::size_t i = turns.height - 1;
        while ((free[i] & bits) == 0) --i;
        return i;
    };
    const int low = std::countr_zero(free_columns), high = 63 - std::countl_zero(free_columns);
    const std::size_t first = first_row(~std::uint64_t{0}), last = last_row(~std::uint64_t{0});
    const std::size_t cell_row[8] = {first, first, last, last,
                                     first_row(std::uint64_t{1} << low), last_row(std::uint64_t{1} << low),
                                     first_row(std::uint64_t{1} << high), last_row(std::uint64_t{1} << high)};
    const std::size_t cell_column[8] = {
        static_cast<std::size_t>(std::countr_zero(free[first])),
        static_cast<std::size_t>(63 - std::countl_zero(free[first])),
        static_cast<std::size_t>(std::countr_zero(free[last])),
        static_cast<std::size_t>(63 - std::countl_zero(free[last])),
        static_cast<std::size_t>(low), static_cast<std::size_t>(low),
        static_cast<std::size_t>(high), static_cast<std::size_t>(high)};
    for (int t = 0; t < 8; ++t) {
        const bool columns_first = (t & 4) != 0, lines_back = (t & 2) != 0, along_back = (t & 1) != 0;
        const std::size_t row = cell_row[t], column = cell_column[t];
        const std::size_t line = columns_first ? column : row, along = columns_first ? row : column;
        const std::size_t lines = columns_first ? turns.width : turns.height;
        const std::size_t alongs = columns_first ? turns.height : turns.width;
        turns.player_row[t] = lines_back ? lines - 1 - line : line;
        turns.player_column[t] = along_back ? alongs - 1 - along : along;
    }
    // Step 3: the smallest text; a tie keeps the earlier, the same text.
    turns.gathered = 0;
    turns.best = first_turn(turns);
    return true;
}

namespace {

// The text's bytes into a hash.
struct HashOut {
    std::uint64_t hash = kFnvOffsetBasis;
    void word(std::uint64_t bytes, int count) {
        for (int k = 0; k < count; ++k, bytes >>= 8) hash = (hash ^ (bytes & 0xffu)) * kFnvPrime;
    }
    void byte(unsigned char b) { hash = (hash ^ b) * kFnvPrime; }
};

// The text's bytes into a buffer, with room for the whole word of the
// last 8 bytes written.
struct TextOut {
    char* text;
    std::size_t at = 0;
    void word(std::uint64_t bytes, int count) {
        for (int k = 0; k < 8; ++k) text[at + static_cast<std::size_t>(k)] = static_cast<char>(bytes >> (8 * k));
        at += static_cast<std::size_t>(count);
    }
    void byte(unsigned char b) { text[at++] = static_cast<char>(b); }
};

}  // namespace

std::uint64_t bit_row_identity(BitRowTurns& turns) { return read_best(turns, HashOut{}).hash; }

void bit_row_text(BitRowTurns& turns, std::vector<char>& text, std::size_t& length) {
    const std::size_t most = most_text_bytes(turns);
    if (text.size() < most) text.resize(most);
    length = read_best(turns, TextOut{text.data()}).at;
}

}  // namespace cratewise::CRATEWISE_BIT_ROWS_ISA
