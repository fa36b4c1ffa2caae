// SPDX-License-Identifier: MIT
// The walk from a puzzle's players; puzzle_walk.h says what it is for, and
// puzzle_problems.h and puzzle_identity.h the rules it serves.
#include "puzzle_walk.h"

#include <bit>
#include <new>
#include <stdexcept>

#include "rows_walk.h"
#include "thread_scratch.h"

namespace cratewise {

namespace {

// a * b into product; false when it wraps.
bool multiply(std::size_t a, std::size_t b, std::size_t& product) {
    product = a * b;
    return a == 0 || product / a == b;
}

bool add(std::size_t a, std::size_t b, std::size_t& sum) {
    sum = a + b;
    return sum >= a;
}

void need(bool fits) {
    if (!fits) throw TooLargeGrid{};
}

// Marks as a border space every space on the grid's first or last row or
// column, which a walk that reaches it leaves the level by.
void mark_border_spaces(GridCopy& copy) {
    if (copy.height == 0 || copy.width == 0) return;
    unsigned char* grid = copy.cells.data() + copy.first;
    auto mark = [](unsigned char& cell) {
        if (cell == ' ') cell = kBorderSpace;
    };
    unsigned char* last_row = grid + (copy.height - 1) * copy.stride;
    for (std::size_t c = 0; c < copy.width; ++c) mark(grid[c]), mark(last_row[c]);
    for (std::size_t r = 0; r < copy.height; ++r) {
        mark(grid[r * copy.stride]);
        mark(grid[r * copy.stride + copy.width - 1]);
    }
}

// The cells of each kind that the problems count.
struct CellCounts {
    std::size_t loose_boxes = 0, boxes_on_goals = 0, goals = 0, players = 0, players_on_goals = 0;
};

// Written as plain comparisons so that the compiler counts many bytes at a
// time, in byte-wide counters that a run of 255 cannot overflow; the
// margin's and the marks' bytes are none of these.
CellCounts count_cells(const unsigned char* cells, std::size_t size) {
    CellCounts counts;
    for (std::size_t run = 0; run < size; run += 255) {
        const std::size_t end = size - run < 255 ? size : run + 255;
        std::uint8_t loose = 0, on_goals = 0, goals = 0, players = 0, players_on_goals = 0;
        for (std::size_t i = run; i < end; ++i) {
            const unsigned char c = cells[i];
            loose += c == '$';
            on_goals += c == '*';
            goals += c == '.';
            players += c == '@';
            players_on_goals += c == '+';
        }
        counts.loose_boxes += loose;
        counts.boxes_on_goals += on_goals;
        counts.goals += goals;
        counts.players += players;
        counts.players_on_goals += players_on_goals;
    }
    return counts;
}

// The walk from the players, `players` of them, in two parts: first the
// free walk (floor and goals), whose cells are marked kFreeWalk too, then on
// from the boxes it met. Every cell walked is marked kKept, each player
// taken off its cell. False when the walk leaves the level: a step off the
// grid or onto a space on its border.
//
// What a step finds decides by arithmetic, not by a jump: the cells of a
// level come in no order a processor could guess, and a guessed wrong jump
// costs more than the whole step. A step's cell is written to the end of
// both queues, and each queue's length grows by whether it was taken for
// it; every cell is taken once at most, so a queue as long as the copy (and
// one more, for the write past the last taken cell) never overflows.
bool walk_from_players(PuzzleWalk& walk, std::size_t players) {
    GridCopy& grid = walk.grid;
    const IndexSteps steps = neighbour_index_steps(walk.variant, grid);
    unsigned char* cells = grid.cells.data();
    const std::size_t room = grid.cells.size() + 1;
    if (walk.free_walk.size() < room) walk.free_walk.resize(room);
    if (walk.rest.size() < room) walk.rest.resize(room);
    std::size_t* free_walk = walk.free_walk.data();
    std::size_t* rest = walk.rest.data();
    std::size_t free_count = 0, rest_count = 0;
    unsigned leaves = 0;
    // Each player comes off its cell, which the identity places again.
    for (std::size_t at = 0; players > 0; --players, ++at) {
        while (cells[at] != '@' && cells[at] != '+') ++at;
        cells[at] = (cells[at] == '+' ? '.' : ' ') | kKept | kFreeWalk;
        free_walk[free_count++] = at;
    }
    // One step onto cell n: whether it is taken, and for which queue.
    auto step = [&](std::size_t n, bool free_walk_only) {
        const unsigned char cell = cells[n];
        const unsigned open = static_cast<unsigned>(cell != '#') & static_cast<unsigned>((cell & kKept) == 0);
        const unsigned out = static_cast<unsigned>(cell == kOffGrid) | static_cast<unsigned>(cell == kBorderSpace);
        leaves |= open & out;
        const unsigned take = open & (out ^ 1u);
        const unsigned free = free_walk_only
                                  ? (static_cast<unsigned>(cell == ' ') | static_cast<unsigned>(cell == '.'))
                                  : 0u;
        cells[n] = static_cast<unsigned char>(cell | (take * (kKept | free * kFreeWalk)));
        free_walk[free_count] = n;
        free_count += take & free;
        rest[rest_count] = n;
        rest_count += take & (free ^ 1u);
    };
    for (std::size_t next = 0; next < free_count; ++next) {
        const std::size_t at = free_walk[next];
        const std::size_t* to = steps.at[at % 2];
        for (int i = 0; i < steps.count; ++i) step(at + to[i], true);
    }
    for (std::size_t next = 0; next < rest_count; ++next) {
        const std::size_t at = rest[next];
        const std::size_t* to = steps.at[at % 2];
        for (int i = 0; i < steps.count; ++i) step(at + to[i], false);
    }
    walk.free_count = free_count;
    walk.rest_count = rest_count;
    return leaves == 0;
}


void begin_walk(const cratewise_collection& set, const PuzzleBounds& puzzle, PuzzleWalk& walk) {
    walk.variant = puzzle_variant(set, puzzle);
    walk.inside = false;
    walk.marks_pending = false;
    walk.rows_tell_all = false;
    walk.rows_stand = false;
    walk.free_count = walk.rest_count = 0;
}

// A narrow Sokoban map's walk straight from its text; false, with the walk
// begun, when the map is no such map.
bool walk_from_text(const cratewise_collection& set, const PuzzleBounds& puzzle, PuzzleWalk& walk) {
    begin_walk(set, puzzle, walk);
    if (walk.variant != CRATEWISE_VARIANT_SOKOBAN) return false;
    if (walk_text_on_path(set, puzzle, walk)) return true;
    walk.rows_tell_all = false;
    walk.rows_stand = false;
    return false;
}

// The walk on a copy of the grid, begun by begin_walk.
void walk_copy(const cratewise_collection& set, const PuzzleBounds& puzzle, PuzzleWalk& walk) {
    GridShape shape;
    need(grid_shape(set, puzzle, shape));
    const bool narrow = walk.variant == CRATEWISE_VARIANT_SOKOBAN && shape.width <= kBitColumns &&
                        shape.height >= 1 && shape.width >= 1;
    walk.grid_copied = true;
    copy_grid(set, puzzle, shape, kOffGrid, walk.grid);
    mark_border_spaces(walk.grid);
    const CellCounts counts = count_cells(walk.grid.cells.data(), walk.grid.cells.size());
    const std::size_t players = counts.players + counts.players_on_goals;
    walk.problems = counted_problems(counts.loose_boxes + counts.boxes_on_goals, counts.loose_boxes > 0,
                                counts.goals + counts.boxes_on_goals + counts.players_on_goals,
                                players);
    if (players == 0) return;
    bool closed = false;
    if (players == 1 && narrow && shape.height <= kBitRows) {
        thread_local RowCells cells;
        baseline::row_cells_of_copy(walk, cells);
        closed = baseline::walk_row_cells(walk, cells, nullptr);
    } else {
        closed = walk_from_players(walk, players);
    }
    if (!closed) walk.problems |= CRATEWISE_PROBLEM_OPEN;
    walk.inside = closed && players == 1;
}


constexpr std::size_t kKeptBytes = std::size_t{1} << 20;

template <typename T>
bool give_back_if_huge(std::vector<T>& memory) {
    if (memory.capacity() * sizeof(T) <= kKeptBytes) return false;
    std::vector<T>().swap(memory);
    return true;
}

}  // namespace

std::uint32_t counted_problems(std::size_t boxes, bool loose_box, std::size_t goals,
                          std::size_t players) {
    std::uint32_t found = 0;
    if (players == 0) found |= CRATEWISE_PROBLEM_NO_PLAYER;
    if (players > 1) found |= CRATEWISE_PROBLEM_MANY_PLAYERS;
    if (boxes == 0) found |= CRATEWISE_PROBLEM_NO_BOX;
    if (boxes != goals) found |= CRATEWISE_PROBLEM_BOX_GOAL_MISMATCH;
    if (boxes > 0 && !loose_box) found |= CRATEWISE_PROBLEM_SOLVED;
    return found;
}

void put_marks(PuzzleWalk& walk) {
    if (!walk.marks_pending) return;
    walk.marks_pending = false;
    const GridCopy& grid = walk.grid;
    unsigned char* cells = walk.grid.cells.data();
    const std::uint64_t* reached = walk.walked_rows;
    const std::uint64_t* free_reached = walk.free_rows;
    const std::size_t height = grid.height;
    for (std::size_t r = 1; r <= height; ++r) {
        unsigned char* row = cells + grid.first + (r - 1) * grid.stride - 1;
        for (std::uint64_t bits = reached[r]; bits; bits &= bits - 1) {
            row[std::countr_zero(bits)] |= kKept;
        }
        for (std::uint64_t bits = free_reached[r]; bits; bits &= bits - 1) {
            row[std::countr_zero(bits)] |= kFreeWalk;
        }
    }
}

IndexSteps neighbour_index_steps(cratewise_variant variant, const GridCopy& grid) {
    IndexSteps offsets;
    for (std::size_t column = 0; column < 2; ++column) {
        GridStep steps[kMostNeighbours];
        offsets.count = neighbour_steps(variant, 0, column, steps);
        for (int i = 0; i < offsets.count; ++i) {
            offsets.at[index_parity(grid, column)][i] =
                index_step(grid, steps[i].rows, steps[i].columns);
        }
    }
    return offsets;
}

void copy_grid(const cratewise_collection& set, const PuzzleBounds& puzzle,
               const GridShape& shape, unsigned char margin, GridCopy& copy) {
    std::size_t stride = 0, rows = 0, bytes = 0;
    need(add(shape.width, 4, stride));
    stride += stride % 2 == 0;
    need(stride > shape.width);
    need(add(shape.height, 2, rows) && multiply(stride, rows, bytes));
    copy.cells.assign(bytes, margin);
    copy.stride = stride;
    copy.first = stride + 2;
    copy.height = shape.height;
    copy.width = shape.width;
    write_grid(set, puzzle, shape, reinterpret_cast<char*>(copy.cells.data() + copy.first),
               stride);
}

void give_back_if_huge(PuzzleWalk& walk) {
    bool given = give_back_if_huge(walk.grid.cells);
    given |= give_back_if_huge(walk.free_walk);
    given |= give_back_if_huge(walk.rest);
    if (given) walk.serial = 0;
}

bool walk_puzzle_from_text(const cratewise_collection& set, std::size_t k, PuzzleWalk*& out) {
    out = thread_scratch<PuzzleWalk>();
    if (out == nullptr) return false;
    PuzzleWalk& walk = *out;
    if (walk.serial == set.serial && walk.k == k) return true;
    walk.serial = 0;
    walk.grid_as_walked = false;
    if (!walk_from_text(set, set.puzzles[k], walk)) return false;
    walk.grid_as_walked = true;
    walk.serial = set.serial;
    walk.k = k;
    return true;
}

cratewise_status walk_puzzle(const cratewise_collection& set, std::size_t k, PuzzleWalk*& out,
                             bool with_copy, bool text_tried) {
    out = thread_scratch<PuzzleWalk>();
    if (out == nullptr) return CRATEWISE_ERROR_NO_MEMORY;
    PuzzleWalk& walk = *out;
    if (walk.serial == set.serial && walk.k == k && (walk.grid_copied || !with_copy)) {
        return CRATEWISE_OK;
    }
    walk.serial = 0;
    walk.grid_as_walked = false;
    try {
        const PuzzleBounds& puzzle = set.puzzles[k];
        if (with_copy || text_tried) {
            begin_walk(set, puzzle, walk);
            walk_copy(set, puzzle, walk);
        } else if (!walk_from_text(set, puzzle, walk)) {
            walk_copy(set, puzzle, walk);
        }
    } catch (const std::bad_alloc&) {
        give_back_if_huge(walk);
        return CRATEWISE_ERROR_NO_MEMORY;
    } catch (const std::length_error&) {
        give_back_if_huge(walk);
        return CRATEWISE_ERROR_NO_MEMORY;
    } catch (const TooLargeGrid&) {
        give_back_if_huge(walk);
        return CRATEWISE_ERROR_NO_MEMORY;
    }
    walk.grid_as_walked = true;
    walk.serial = set.serial;
    walk.k = k;
    return CRATEWISE_OK;
}

}  // namespace cratewise
