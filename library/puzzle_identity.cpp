// SPDX-License-Identifier: MIT
// The canonical text and the identity; the rules are those
// puzzle_identity.h states, and each step below says which it is.
//
// The work is done on the copy of the grid that the walk from the player
// left (puzzle_walk.h), the one the problems are read from: a program that
// asks for both walks once. The margin around it makes a touch need no
// bounds test, and holds a column of spaces left of the grid or right of it
// for Trioban's cut.
//
// The candidate texts are never all made. The first is written out; each
// next one is compared with the best so far byte by byte as it is read off
// the grid, and from the first byte where it comes out smaller it is
// written over the best. Most turns lose within their first row.
//
// All memory is the thread's, kept from one call to the next, so that an
// ordinary map costs no allocation; what a huge map took is given back.
#include "puzzle_identity.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

#include "identity_from_bit_rows.h"
#include "puzzle_grid.h"
#include "puzzle_walk.h"
#include "thread_scratch.h"
#include "turn_first_cells.h"

namespace cratewise {

std::uint64_t fnv1a_64(const char* bytes, std::size_t length) {
    std::uint64_t hash = kFnvOffsetBasis;
    for (std::size_t i = 0; i < length; ++i) {
        hash ^= static_cast<unsigned char>(bytes[i]);
        hash *= kFnvPrime;
    }
    return hash;
}

namespace {

struct Work {
    PuzzleWalk* walk = nullptr;  // the thread's, its grid worked on here
    // Hexoban: the cells that are no space, and the free walk's cells.
    std::vector<At> tiles, walked;
    std::vector<unsigned char> tile_bytes;
    std::vector<At> turned;
    std::vector<char> scatter;  // a turned hexagonal grid
    std::vector<unsigned char> line_marks;  // measure's row above and cells near
    // The best text so far, then the canonical text; and for whom.
    std::vector<char> text;
    std::size_t text_length = 0;
    bool as_it_stands = false;
    std::uint64_t serial = 0;  // 0: none kept
    std::size_t k = 0;
};

constexpr std::size_t kKeptBytes = std::size_t{1} << 20;

template <typename T>
void give_back_if_huge(std::vector<T>& memory) {
    if (memory.capacity() * sizeof(T) > kKeptBytes) std::vector<T>().swap(memory);
}

// All but the text, which the caller is still to copy.
void give_back_if_huge(Work& work) {
    if (work.walk != nullptr) give_back_if_huge(*work.walk);
    give_back_if_huge(work.tiles);
    give_back_if_huge(work.walked);
    give_back_if_huge(work.tile_bytes);
    give_back_if_huge(work.turned);
    give_back_if_huge(work.scatter);
    give_back_if_huge(work.line_marks);
}

// a * b into product; false when it wraps.
bool multiply(std::size_t a, std::size_t b, std::size_t& product) {
    product = a * b;
    return a == 0 || product / a == b;
}

bool add(std::size_t a, std::size_t b, std::size_t& sum) {
    sum = a + b;
    return sum >= a;
}

// Memory running out and sizes no size_t holds end the call the same way.
struct TooLarge {};

void need(bool fits) {
    if (!fits) throw TooLarge{};
}

// Step 1's touching cells.
IndexSteps touching(cratewise_variant variant, const GridCopy& grid) {
    IndexSteps offsets;
    if (variant == CRATEWISE_VARIANT_HEXOBAN) return neighbour_index_steps(variant, grid);
    if (variant == CRATEWISE_VARIANT_SOKOBAN) {
        offsets.count = 0;
        for (std::ptrdiff_t r = -1; r <= 1; ++r) {
            for (std::ptrdiff_t c = -1; c <= 1; ++c) {
                if (r == 0 && c == 0) continue;
                const std::size_t step = index_step(grid, r, c);
                offsets.at[0][offsets.count] = offsets.at[1][offsets.count] = step;
                ++offsets.count;
            }
        }
        return offsets;
    }
    // A triangle pointing up (row + column even) shares a corner with the
    // three above its apex, two each side in its row, and the five below
    // its base; one pointing down likewise upside down.
    for (std::size_t column = 0; column < 2; ++column) {
        const std::ptrdiff_t apex = column == 0 ? -1 : 1;  // the row beyond its apex
        std::size_t* to = offsets.at[index_parity(grid, column)];
        int n = 0;
        for (std::ptrdiff_t c = -1; c <= 1; ++c) to[n++] = index_step(grid, apex, c);
        for (std::ptrdiff_t c : {-2, -1, 1, 2}) to[n++] = index_step(grid, 0, c);
        for (std::ptrdiff_t c = -2; c <= 2; ++c) to[n++] = index_step(grid, -apex, c);
        offsets.count = n;
    }
    return offsets;
}

// Step 1's walls: those touching an inside cell are kept too (marked
// without a jump, as the walk's steps are).
void keep_touching_walls(cratewise_variant variant, Work& work) {
    const IndexSteps near = touching(variant, work.walk->grid);
    unsigned char* cells = work.walk->grid.cells.data();
    auto keep_around = [&](const std::size_t* walked, std::size_t count) {
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t at = walked[k];
            const std::size_t* to = near.at[at % 2];
            for (int i = 0; i < near.count; ++i) {
                unsigned char& cell = cells[at + to[i]];
                cell = static_cast<unsigned char>(cell | (static_cast<unsigned>(cell == '#') * kKept));
            }
        }
    };
    keep_around(work.walk->free_walk.data(), work.walk->free_count);
    keep_around(work.walk->rest.data(), work.walk->rest_count);
}

// The grid's cut: the rows and columns holding a cell that is no space.
struct Box {
    std::ptrdiff_t top = 0, bottom = 0, left = 0, right = 0;  // inclusive
    bool empty = true;
    void take_row(std::ptrdiff_t r, std::ptrdiff_t first, std::ptrdiff_t last) {
        if (empty) {
            *this = {r, r, first, last, false};
            return;
        }
        bottom = r;
        left = std::min(left, first);
        right = std::max(right, last);
    }
};

// out[x] = a[x] | b[x] | c[x], the marks of a column of three cells. The
// buffers never overlap, which the compiler is told so that it may do many
// at a time.
void or_of_three(unsigned char* __restrict out, const unsigned char* __restrict a,
                 const unsigned char* __restrict b, const unsigned char* __restrict c,
                 std::size_t n) {
    for (std::size_t x = 0; x < n; ++x) out[x] = static_cast<unsigned char>((a[x] | b[x] | c[x]) & kKept);
}

void copy_marks(unsigned char* __restrict out, const unsigned char* __restrict from, std::size_t n) {
    for (std::size_t x = 0; x < n; ++x) out[x] = static_cast<unsigned char>(from[x] & kKept);
}

// Step 1's blanking of one row: a cell kept, or a wall with a mark among
// `near` (when given), loses its marks; every other cell becomes a space.
void blank_row(unsigned char* __restrict row, const unsigned char* __restrict near,
               std::size_t width) {
    for (std::size_t c = 0; c < width; ++c) {
        const unsigned char cell = row[c];
        const bool kept = (cell & kKept) != 0 || (near && cell == '#' && near[c] != 0);
        row[c] = kept ? static_cast<unsigned char>(cell & kCellBits) : ' ';
    }
}

// The first and last of `width` cells that `is` says yes to; false when
// none does. Read from each end: in a level few cells lie before the first.
template <typename Is>
bool ends(const unsigned char* row, std::size_t width, Is is, std::size_t& first, std::size_t& last) {
    std::size_t c = 0;
    while (c < width && !is(row[c])) ++c;
    if (c == width) return false;
    first = c;
    last = width - 1;
    while (!is(row[last])) --last;
    return true;
}

// Step 1's blanking, with what the later steps read of the grid: every
// cell not kept becomes a space (the margin too) when kBlank is set; the
// cut is found, and step 2's first cells. With kSquareWalls, the walls
// among the eight squares around an inside cell are kept here, row by row:
// each cell looks at the marks of the row above (saved before that row was
// blanked), its own row and the row below, which a processor does many
// cells at a time, where marking the walls from each inside cell would
// store to the same bytes again and again. With kHexagonal, the cells that
// are no space, and the free walk's, are listed as well.
template <bool kBlank, bool kSquareWalls, bool kHexagonal>
Box measure(Work& work, FirstCells& first_cells) {
    // Locals, not the members: a store of a byte of the copy could be to
    // any of them as far as the compiler knows, and would make it read
    // them again.
    const std::size_t stride = work.walk->grid.stride, width = work.walk->grid.width, height = work.walk->grid.height;
    unsigned char* const cells = work.walk->grid.cells.data();
    unsigned char* const grid = cells + work.walk->grid.first;
    if (kBlank) {
        // The margin rows and columns are never kept.
        std::memset(cells, ' ', work.walk->grid.first - 2);
        std::memset(grid - 2 + height * stride, ' ', work.walk->grid.cells.size() - (work.walk->grid.first - 2 + height * stride));
    }
    work.tiles.clear();
    work.tile_bytes.clear();
    work.walked.clear();
    unsigned char* above = nullptr;  // the row above's marks, column by column of the line
    unsigned char* near = nullptr;   // the marks of each column of three cells, then of each 3x3
    if (kSquareWalls) {
        work.line_marks.assign(2 * stride, 0);  // the margin row above has none
        above = work.line_marks.data();
        near = above + stride;
    }
    Box box;
    for (std::size_t r = 0; r < height; ++r) {
        unsigned char* const line = grid - 2 + r * stride;
        unsigned char* const row = line + 2;
        const auto rr = static_cast<std::ptrdiff_t>(r);
        if (kSquareWalls) {
            // Lines r - 1 (saved), r and r + 1, then three columns side by
            // side: near[c] is then the 3x3 around row[c].
            or_of_three(near, above, line, line + stride, stride);
            for (std::size_t c = 0; c < width; ++c) {
                near[c] = static_cast<unsigned char>(near[c + 1] | near[c + 2] | near[c + 3]);
            }
            copy_marks(above, line, stride);
        }
        if (kBlank) {
            std::size_t first = 0, last = 0;
            if (ends(row, width, [](unsigned char cell) { return (cell & kFreeWalk) != 0; }, first, last)) {
                first_cells.note_row(rr, static_cast<std::ptrdiff_t>(first), static_cast<std::ptrdiff_t>(last));
                if (kHexagonal) {
                    for (std::size_t c = first; c <= last; ++c) {
                        if (row[c] & kFreeWalk) work.walked.push_back({rr, static_cast<std::ptrdiff_t>(c)});
                    }
                }
            }
            blank_row(row, kSquareWalls ? near : nullptr, width);
            line[0] = line[1] = ' ';
            for (std::size_t x = width + 2; x < stride; ++x) line[x] = ' ';
        }
        std::size_t first = 0, last = 0;
        if (!ends(row, width, [](unsigned char cell) { return cell != ' '; }, first, last)) continue;
        box.take_row(rr, static_cast<std::ptrdiff_t>(first), static_cast<std::ptrdiff_t>(last));
        if (kHexagonal) {
            for (std::size_t c = first; c <= last; ++c) {
                if (row[c] == ' ') continue;
                work.tiles.push_back({rr, static_cast<std::ptrdiff_t>(c)});
                work.tile_bytes.push_back(row[c]);
            }
        }
    }
    return box;
}

Box measure(Work& work, bool blank, cratewise_variant variant, FirstCells& first_cells) {
    if (!blank) {
        return variant == CRATEWISE_VARIANT_HEXOBAN ? measure<false, false, true>(work, first_cells)
                                                    : measure<false, false, false>(work, first_cells);
    }
    if (variant == CRATEWISE_VARIANT_SOKOBAN) return measure<true, true, false>(work, first_cells);
    keep_touching_walls(variant, work);
    return variant == CRATEWISE_VARIANT_HEXOBAN ? measure<true, false, true>(work, first_cells)
                                                : measure<true, false, false>(work, first_cells);
}

// Step 3's comparison: a candidate text is given byte by byte and either
// loses to the best so far (stop reading it) or, from the first byte where
// it is smaller, is written over it.
class Offer {
  public:
    Offer(std::vector<char>& best, std::size_t& best_length, bool first)
        : best_(best.data()), best_length_(best_length), length_(best_length), writing_(first) {}
    // False when the candidate has lost: the caller stops.
    bool put(unsigned char byte) {
        if (writing_) {
            best_[at_++] = static_cast<char>(byte);
            return true;
        }
        if (at_ == length_) return false;  // the best ends here: it comes first
        const auto old = static_cast<unsigned char>(best_[at_]);
        if (byte > old) return false;
        writing_ = byte < old;
        best_[at_++] = static_cast<char>(byte);
        return true;
    }
    // The candidate read to its end: it is the best unless the best is
    // longer with the same start, or the same.
    void finish() {
        if (writing_ || at_ < length_) best_length_ = at_;
    }

  private:
    char* best_;
    std::size_t& best_length_;
    // The best's length, kept here: a store of a text byte could be to
    // best_length_ as far as the compiler knows.
    std::size_t length_;
    std::size_t at_ = 0;
    bool writing_;
};

// Makes room in the best text for a candidate of up to `bytes` bytes,
// keeping what it holds.
void room_for(Work& work, std::size_t bytes) {
    if (work.text.size() < bytes) work.text.resize(bytes);
}

// One turn of a grid of rows and columns read straight off the copy: turned
// row i is the grid's row (or column, when `rows_are_columns`) line_start +
// i * line_sign, and its cell j lies along it at along_start + j *
// along_sign, for j below `along`. A turned row ends at its last cell that
// is no space, found from its far end when it is read: a turn that loses
// in its first rows never looks for the others' ends.
struct StraightTurn {
    bool rows_are_columns = false;
    std::ptrdiff_t line_start = 0, line_sign = 1, lines = 0;
    std::ptrdiff_t along_start = 0, along_sign = 1, along = 0;
};

void offer_straight(Work& work, const StraightTurn& given, bool first) {
    const StraightTurn turn = given;  // a local, for the reason Offer keeps its length
    const auto stride = static_cast<std::ptrdiff_t>(work.walk->grid.stride);
    const std::ptrdiff_t line_step = turn.rows_are_columns ? 1 : stride;
    const std::ptrdiff_t along_step = turn.rows_are_columns ? stride : 1;
    const std::ptrdiff_t step = turn.along_sign * along_step;
    const unsigned char* grid = work.walk->grid.cells.data() + work.walk->grid.first;
    Offer offer(work.text, work.text_length, first);
    for (std::ptrdiff_t i = 0; i < turn.lines; ++i) {
        if (i > 0 && !offer.put('\n')) return;
        const std::ptrdiff_t line = turn.line_start + i * turn.line_sign;
        const unsigned char* const start = grid + line * line_step + turn.along_start * along_step;
        std::ptrdiff_t end = turn.along;
        while (end > 0 && start[(end - 1) * step] == ' ') --end;
        const unsigned char* cell = start;
        for (std::ptrdiff_t j = 0; j < end; ++j, cell += step) {
            if (!offer.put(*cell)) return;
        }
    }
    offer.finish();
}

// The turn's text with the player on cell `player` (grid rows and columns)
// as "@", or "+" on a goal, for the time of the reading.
void offer_with_player(Work& work, const StraightTurn& turn, bool first, const At* player) {
    unsigned char* cell = nullptr;
    unsigned char kept = 0;
    if (player) {
        cell = work.walk->grid.cells.data() + work.walk->grid.first +
               player->row * static_cast<std::ptrdiff_t>(work.walk->grid.stride) + player->column;
        kept = *cell;
        *cell = kept == '.' ? '+' : '@';
    }
    offer_straight(work, turn, first);
    if (cell) *cell = kept;
}

// Sokoban's 8 (or, for a hexagonal grid in both layouts, the first 4:
// those that keep rows as rows).
void offer_square_turns(Work& work, const Box& box, int turns, const FirstCells* first_cells) {
    const std::ptrdiff_t height = box.bottom - box.top + 1, width = box.right - box.left + 1;
    std::size_t bytes = 0;
    need(multiply(static_cast<std::size_t>(height), static_cast<std::size_t>(width), bytes) &&
         add(bytes, static_cast<std::size_t>(std::max(height, width)), bytes));
    room_for(work, bytes);
    for (int t = 0; t < turns; ++t) {
        const bool columns = (t & 4) != 0, lines_back = (t & 2) != 0, along_back = (t & 1) != 0;
        StraightTurn turn;
        turn.rows_are_columns = columns;
        const std::ptrdiff_t line_low = columns ? box.left : box.top;
        const std::ptrdiff_t line_high = columns ? box.right : box.bottom;
        const std::ptrdiff_t along_low = columns ? box.top : box.left;
        const std::ptrdiff_t along_high = columns ? box.bottom : box.right;
        turn.line_start = lines_back ? line_high : line_low;
        turn.line_sign = lines_back ? -1 : 1;
        turn.lines = line_high - line_low + 1;
        turn.along_start = along_back ? along_high : along_low;
        turn.along_sign = along_back ? -1 : 1;
        turn.along = along_high - along_low + 1;
        offer_with_player(work, turn, t == 0, first_cells ? &first_cells->cell[t] : nullptr);
    }
}

// Trioban's two: the cut keeps every triangle pointing as it did, so its
// first column is one whose row + column has the evenness it has in the
// grid (cut one column fewer, or read a column of spaces beyond the grid;
// the margin holds one).
void offer_triangle_turns(Work& work, const Box& box, const FirstCells* first_cells) {
    const std::ptrdiff_t height = box.bottom - box.top + 1, width = box.right - box.left + 2;
    std::size_t bytes = 0;
    need(multiply(static_cast<std::size_t>(height), static_cast<std::size_t>(width), bytes) &&
         add(bytes, static_cast<std::size_t>(height), bytes));
    room_for(work, bytes);
    auto odd = [](std::ptrdiff_t n) { return (n % 2 + 2) % 2 == 1; };
    StraightTurn as_it_is;
    as_it_is.line_start = box.top;
    as_it_is.lines = height;
    // Text cell (0, 0) points up, so the cut starts where row + column is even.
    as_it_is.along_start = box.left - (odd(box.top + box.left) ? 1 : 0);
    as_it_is.along = box.right - as_it_is.along_start + 1;
    offer_with_player(work, as_it_is, true, first_cells ? &first_cells->cell[0] : nullptr);
    StraightTurn mirrored = as_it_is;
    // Read right to left, a triangle keeps its direction when the column it
    // is read from has the evenness of the text's column.
    mirrored.along_start = box.right + (odd(box.top + box.right) ? 1 : 0);
    mirrored.along_sign = -1;
    mirrored.along = mirrored.along_start - box.left + 1;
    offer_with_player(work, mirrored, false, first_cells ? &first_cells->cell[1] : nullptr);
}

// The hexagonal grid's symmetries, in the text's doubled columns: a tile
// is (r, c) with r + c even, its neighbours (r, c -+ 2), (r -+ 1, c -+ 1).
// In the plane it stands at x = c, y = r * sqrt(3) (half a tile's width a
// column), where the turn by 60 degrees, (x, y) -> (x/2 - y*sqrt(3)/2,
// x*sqrt(3)/2 + y/2), reads (r, c) -> ((r + c) / 2, (c - 3r) / 2): whole
// numbers, r + c even again. The mirror image is (r, c) -> (r, -c). The 12
// are the 6 turns, each alone and after the mirror. (In cube coordinates
// x = (c - r) / 2, z = r, y = -x - z, the same turn is (x, y, z) -> (-z,
// -x, -y).) A grid whose tiles have row + column odd is moved one column
// left first.
At turn_sixth(At cell) {
    return {(cell.row + cell.column) / 2, (cell.column - 3 * cell.row) / 2};
}

void offer_hexagonal_turns(Work& work, bool place_player) {
    const At first_tile = work.tiles.front();
    const std::ptrdiff_t odd = ((first_tile.row + first_tile.column) % 2 + 2) % 2;
    bool first = true;
    for (int mirror = 0; mirror < 2; ++mirror) {
        // The tiles and the free walk, moved into the even layout and mirrored.
        work.turned.resize(work.tiles.size() + work.walked.size());
        for (std::size_t i = 0; i < work.tiles.size(); ++i) {
            const At cell{work.tiles[i].row, work.tiles[i].column - odd};
            work.turned[i] = mirror ? At{cell.row, -cell.column} : cell;
        }
        for (std::size_t i = 0; i < work.walked.size(); ++i) {
            const At cell{work.walked[i].row, work.walked[i].column - odd};
            work.turned[work.tiles.size() + i] = mirror ? At{cell.row, -cell.column} : cell;
        }
        for (int sixth = 0; sixth < 6; ++sixth) {
            if (sixth > 0) {
                for (At& cell : work.turned) cell = turn_sixth(cell);
            }
            // Cut: from the top row and the left column holding a tile.
            Box cut{work.turned[0].row, work.turned[0].row, work.turned[0].column,
                    work.turned[0].column, false};
            for (std::size_t i = 0; i < work.tiles.size(); ++i) {
                const At cell = work.turned[i];
                cut.top = std::min(cut.top, cell.row);
                cut.bottom = std::max(cut.bottom, cell.row);
                cut.left = std::min(cut.left, cell.column);
                cut.right = std::max(cut.right, cell.column);
            }
            const auto rows = static_cast<std::size_t>(cut.bottom - cut.top + 1);
            const auto columns = static_cast<std::size_t>(cut.right - cut.left + 1);
            std::size_t bytes = 0, text_bytes = 0;
            need(multiply(rows, columns, bytes) && add(bytes, rows, text_bytes));
            work.scatter.assign(bytes, ' ');
            room_for(work, text_bytes);
            for (std::size_t i = 0; i < work.tiles.size(); ++i) {
                const At cell = work.turned[i];
                work.scatter[static_cast<std::size_t>(cell.row - cut.top) * columns +
                             static_cast<std::size_t>(cell.column - cut.left)] =
                    static_cast<char>(work.tile_bytes[i]);
            }
            if (place_player && !work.walked.empty()) {
                At player = work.turned[work.tiles.size()];
                for (std::size_t i = work.tiles.size() + 1; i < work.turned.size(); ++i) {
                    const At cell = work.turned[i];
                    if (cell.row < player.row ||
                        (cell.row == player.row && cell.column < player.column)) {
                        player = cell;
                    }
                }
                char& cell = work.scatter[static_cast<std::size_t>(player.row - cut.top) * columns +
                                          static_cast<std::size_t>(player.column - cut.left)];
                cell = cell == '.' ? '+' : '@';
            }
            Offer offer(work.text, work.text_length, first);
            first = false;
            bool lost = false;
            for (std::size_t r = 0; r < rows && !lost; ++r) {
                if (r > 0 && !offer.put('\n')) {
                    lost = true;
                    break;
                }
                const char* row = work.scatter.data() + r * columns;
                std::size_t end = columns;
                while (end > 0 && row[end - 1] == ' ') --end;
                for (std::size_t c = 0; c < end; ++c) {
                    if (!offer.put(static_cast<unsigned char>(row[c]))) {
                        lost = true;
                        break;
                    }
                }
            }
            if (!lost) offer.finish();
        }
    }
}

// True when the hexagonal grid's tiles lie in one layout: row + column of
// the same evenness for all.
bool one_layout(const Work& work) {
    const At first = work.tiles.front();
    for (const At cell : work.tiles) {
        if ((cell.row + cell.column - first.row - first.column) % 2 != 0) return false;
    }
    return true;
}

void work_out(const cratewise_collection& set, std::size_t k, Work& work) {
    const cratewise_status walked = walk_puzzle(set, k, work.walk);
    if (walked != CRATEWISE_OK) throw std::bad_alloc();
    if (!work.walk->grid_as_walked) {
        // Another call here changed the grid: walked afresh.
        work.walk->serial = 0;
        if (walk_puzzle(set, k, work.walk) != CRATEWISE_OK) throw std::bad_alloc();
    }
    PuzzleWalk& walk = *work.walk;
    if (BitRowTurns turns; bit_row_turns(set, walk, turns)) {
        work.as_it_stands = turns.as_it_stands;
        bit_row_text(set, turns, work.text, work.text_length);
        return;
    }
    if (walk.inside && !walk.grid_copied) {
        // Walked from the text alone: the steps below need the copy.
        if (walk_puzzle(set, k, work.walk, true) != CRATEWISE_OK) throw std::bad_alloc();
    }
    const cratewise_variant variant = walk.variant;
    const bool hexagonal = variant == CRATEWISE_VARIANT_HEXOBAN;
    const bool inside = walk.inside;
    walk.grid_as_walked = false;  // the steps below change it
    if (inside) put_marks(walk);
    if (!inside) {
        // Taken as it stands: a fresh copy, its margin spaces.
        const PuzzleBounds& puzzle = set.puzzles[k];
        GridShape shape;
        need(grid_shape(set, puzzle, shape));
        copy_grid(set, puzzle, shape, ' ', walk.grid);
    }
    work.as_it_stands = !inside;
    FirstCells first_cells;
    const Box box = measure(work, inside, variant, first_cells);
    work.text_length = 0;
    if (box.empty) return;
    const FirstCells* player = inside ? &first_cells : nullptr;
    if (variant == CRATEWISE_VARIANT_TRIOBAN) {
        offer_triangle_turns(work, box, player);
    } else if (hexagonal && one_layout(work)) {
        offer_hexagonal_turns(work, inside);
    } else {
        offer_square_turns(work, box, hexagonal ? 4 : 8, player);
    }
}


}  // namespace

cratewise_status canonical_text(const cratewise_collection& set, std::size_t k,
                                CanonicalText& out) {
    Work* const mine = thread_scratch<Work>();
    if (mine == nullptr) return CRATEWISE_ERROR_NO_MEMORY;
    Work& work = *mine;
    if (work.serial != set.serial || work.k != k) {
        work.serial = 0;
        // A huge text kept from the last call is given back now.
        give_back_if_huge(work.text);
        try {
            work_out(set, k, work);
        } catch (const std::bad_alloc&) {
            give_back_if_huge(work);
            return CRATEWISE_ERROR_NO_MEMORY;
        } catch (const std::length_error&) {
            give_back_if_huge(work);
            return CRATEWISE_ERROR_NO_MEMORY;
        } catch (const TooLarge&) {
            give_back_if_huge(work);
            return CRATEWISE_ERROR_NO_MEMORY;
        } catch (const TooLargeGrid&) {
            give_back_if_huge(work);
            return CRATEWISE_ERROR_NO_MEMORY;
        }
        give_back_if_huge(work);
        work.serial = set.serial;
        work.k = k;
    }
    out.text = std::string_view(work.text.data(), work.text_length);
    out.as_it_stands = work.as_it_stands;
    return CRATEWISE_OK;
}

cratewise_status puzzle_identity(const cratewise_collection& set, std::size_t k,
                                 std::uint64_t& identity, bool& as_it_stands) {
    const Work* const work = thread_scratch<Work>();
    if (work == nullptr) return CRATEWISE_ERROR_NO_MEMORY;
    if (work->serial != set.serial || work->k != k) {
        PuzzleWalk* walk = nullptr;
        const cratewise_status walked = walk_puzzle(set, k, walk);
        if (walked != CRATEWISE_OK) return walked;
        // A grid another call changed is no longer the walk's: the text
        // is then worked out afresh below.
        if (BitRowTurns turns; walk->grid_as_walked && bit_row_turns(set, *walk, turns)) {
            identity = bit_row_identity(set, turns);
            as_it_stands = turns.as_it_stands;
            return CRATEWISE_OK;
        }
    }
    CanonicalText canonical;
    const cratewise_status status = canonical_text(set, k, canonical);
    if (status != CRATEWISE_OK) return status;
    identity = fnv1a_64(canonical.text.data(), canonical.text.size());
    as_it_stands = canonical.as_it_stands;
    return CRATEWISE_OK;
}

}  // namespace cratewise
