// SPDX-License-Identifier: MIT
// The problems of a puzzle; the rules are those puzzle_problems.h states.
//
// The cells are counted and walked on one copy of the grid, made in a
// buffer each thread keeps. The walk is a flood fill with a stack of its
// own, never recursion, since a map may be millions of cells. The copy has
// a margin of outside cells around it (one row above and below, two
// columns each side: Hexoban steps two columns), so that a step needs no
// bounds test: a cell of the margin is off the grid, a space on the border
// is marked as one when the copy is made, and a cell walked is overwritten
// as a wall, which also keeps it from being walked twice. The copy's stride
// is odd, so that the parity of a cell's index tells whether its row +
// column is even, the one thing a cell's neighbours depend on. A huge map
// whose first player steps off the grid at once is answered without a copy.
#include "puzzle_problems.h"

#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include "map_facts.h"
#include "puzzle_grid.h"

namespace cratewise {

namespace {

// Two bytes no map row holds (a row may hold NUL, which is no wall).
constexpr char kOffGrid = 1;      // a cell of the margin
constexpr char kBorderSpace = 2;  // a space on the grid's first or last row or column
constexpr char kWall = '#';

// Each thread's memory for the walk, kept from one call to the next so that
// an ordinary map costs no allocation; what a huge map took is given back.
struct WalkMemory {
    std::vector<char> cells;
    std::vector<std::size_t> stack;
};
constexpr std::size_t kKeptBytes = std::size_t{1} << 20;

void give_back_if_huge(WalkMemory& memory) {
    if (memory.cells.capacity() > kKeptBytes) std::vector<char>().swap(memory.cells);
    if (memory.stack.capacity() * sizeof(std::size_t) > kKeptBytes) {
        std::vector<std::size_t>().swap(memory.stack);
    }
}

// a * b into product; false when it wraps.
bool multiply(std::size_t a, std::size_t b, std::size_t& product) {
    product = a * b;
    return a == 0 || product / a == b;
}

// The copy with its margin, as the walk reads it.
struct PaddedGrid {
    std::size_t stride = 0;  // odd
    std::size_t first = 0;   // the index of the grid's cell (0, 0)
};

// False when the copy's size does not fit in a size_t; throws bad_alloc when
// memory runs out.
bool make_padded_grid(const cratewise_collection& set, const PuzzleBounds& puzzle,
                      const GridShape& shape, std::vector<char>& cells, PaddedGrid& padded) {
    std::size_t stride = shape.width + 4;
    if (stride < shape.width) return false;
    stride += stride % 2 == 0;
    if (stride < shape.width) return false;
    std::size_t rows = shape.height + 2, bytes = 0;
    if (rows < shape.height || !multiply(stride, rows, bytes)) return false;
    cells.assign(bytes, kOffGrid);
    padded.stride = stride;
    padded.first = stride + 2;
    char* grid = cells.data() + padded.first;
    write_grid(set, puzzle, shape, grid, stride);
    if (shape.cells == 0) return true;
    auto mark_space = [](char& cell) {
        if (cell == ' ') cell = kBorderSpace;
    };
    char* last_row = grid + (shape.height - 1) * stride;
    for (std::size_t c = 0; c < shape.width; ++c) mark_space(grid[c]), mark_space(last_row[c]);
    for (std::size_t r = 0; r < shape.height; ++r) {
        mark_space(grid[r * stride]);
        mark_space(grid[r * stride + shape.width - 1]);
    }
    return true;
}

// The cells of each kind that the problems count.
struct CellCounts {
    std::size_t loose_boxes = 0, boxes_on_goals = 0, goals = 0, players = 0, players_on_goals = 0;
};

// Written as plain comparisons so that the compiler counts many bytes at a
// time, in byte-wide counters that a run of 255 cannot overflow; the
// margin's and the marks' bytes are none of these.
CellCounts count_cells(const char* cells, std::size_t size) {
    CellCounts counts;
    for (std::size_t run = 0; run < size; run += 255) {
        const std::size_t end = size - run < 255 ? size : run + 255;
        std::uint8_t loose = 0, on_goals = 0, goals = 0, players = 0, players_on_goals = 0;
        for (std::size_t i = run; i < end; ++i) {
            const char c = cells[i];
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

// Pushes every cell of the copy that holds `player`, `count` of them, as a
// start of the walk, each marked as walked.
void push_players(std::vector<char>& cells, char player, std::size_t count,
                  std::vector<std::size_t>& stack) {
    char* const begin = cells.data();
    const std::size_t size = cells.size();
    for (std::size_t at = 0; count > 0; --count, ++at) {
        const void* found = std::memchr(begin + at, player, size - at);
        at = static_cast<std::size_t>(static_cast<const char*>(found) - begin);
        begin[at] = kWall;
        stack.push_back(at);
    }
}

// Whether a walk from the cells on the stack leaves the walls: throws
// bad_alloc when the stack's memory runs out.
bool walk_leaves(cratewise_variant variant, std::vector<char>& cells, const PaddedGrid& padded,
                 std::vector<std::size_t>& stack) {
    // The index steps for a cell of each parity of index: the grid's (0, 0)
    // has row + column even, (0, 1) odd.
    std::size_t offsets[2][kMostNeighbours];
    int count = 0;
    for (std::size_t column = 0; column < 2; ++column) {
        GridStep steps[kMostNeighbours];
        count = neighbour_steps(variant, 0, column, steps);
        std::size_t* to = offsets[(padded.first + column) % 2];
        for (int i = 0; i < count; ++i) {
            const std::ptrdiff_t offset =
                static_cast<std::ptrdiff_t>(steps[i].rows) * static_cast<std::ptrdiff_t>(padded.stride) +
                steps[i].columns;
            // Added with unsigned wrap-around, a negative step included.
            to[i] = static_cast<std::size_t>(offset);
        }
    }
    char* grid = cells.data();
    while (!stack.empty()) {
        const std::size_t at = stack.back();
        stack.pop_back();
        const std::size_t* steps = offsets[at % 2];
        for (int i = 0; i < count; ++i) {
            const std::size_t next = at + steps[i];
            const char cell = grid[next];
            if (cell == kWall) continue;
            if (cell == kOffGrid || cell == kBorderSpace) return true;
            grid[next] = kWall;
            stack.push_back(next);
        }
    }
    return false;
}

// For a huge map, the first player's own steps, read without a copy: a map
// of one long row is open at its first step, and worth no copy of its size.
bool first_player_steps_off(cratewise_variant variant, const cratewise_collection& set,
                            const PuzzleBounds& puzzle, const GridShape& shape) {
    std::size_t row = 0, column = 0;
    if (find_player(set, puzzle, row, column) == PlayerFound::none) return false;
    GridStep steps[kMostNeighbours];
    const int count = neighbour_steps(variant, row, column, steps);
    for (int i = 0; i < count; ++i) {
        std::size_t to_row = 0, to_column = 0;
        if (!step_to(shape, row, column, steps[i], to_row, to_column)) return true;
    }
    return false;
}

constexpr std::size_t kHugeCells = std::size_t{1} << 20;

std::uint32_t count_flags(std::size_t boxes, bool loose_box, std::size_t goals,
                          std::size_t players) {
    std::uint32_t found = 0;
    if (players == 0) found |= CRATEWISE_PROBLEM_NO_PLAYER;
    if (players > 1) found |= CRATEWISE_PROBLEM_MANY_PLAYERS;
    if (boxes == 0) found |= CRATEWISE_PROBLEM_NO_BOX;
    if (boxes != goals) found |= CRATEWISE_PROBLEM_BOX_GOAL_MISMATCH;
    if (boxes > 0 && !loose_box) found |= CRATEWISE_PROBLEM_SOLVED;
    return found;
}

// Every problem, from a copy of the grid: its cells counted, then walked.
cratewise_status problems_from_copy(const cratewise_collection& set, const PuzzleBounds& puzzle,
                                    const GridShape& shape, std::uint32_t& problems) {
    thread_local WalkMemory memory;
    std::uint32_t found = 0;
    try {
        PaddedGrid padded;
        if (!make_padded_grid(set, puzzle, shape, memory.cells, padded)) {
            return CRATEWISE_ERROR_NO_MEMORY;
        }
        const CellCounts counts = count_cells(memory.cells.data(), memory.cells.size());
        const std::size_t players = counts.players + counts.players_on_goals;
        found = count_flags(counts.loose_boxes + counts.boxes_on_goals, counts.loose_boxes > 0,
                            counts.goals + counts.boxes_on_goals + counts.players_on_goals,
                            players);
        if (players > 0) {
            memory.stack.clear();
            push_players(memory.cells, '@', counts.players, memory.stack);
            push_players(memory.cells, '+', counts.players_on_goals, memory.stack);
            if (walk_leaves(puzzle_variant(set, puzzle), memory.cells, padded, memory.stack)) {
                found |= CRATEWISE_PROBLEM_OPEN;
            }
        }
    } catch (const std::bad_alloc&) {
        give_back_if_huge(memory);
        return CRATEWISE_ERROR_NO_MEMORY;
    } catch (const std::length_error&) {
        give_back_if_huge(memory);
        return CRATEWISE_ERROR_NO_MEMORY;
    }
    give_back_if_huge(memory);
    problems = found;
    return CRATEWISE_OK;
}

}  // namespace

cratewise_status puzzle_problems(const cratewise_collection& set, const PuzzleBounds& puzzle,
                                 std::uint32_t& problems) {
    GridShape shape;
    const bool shape_fits = grid_shape(set, puzzle, shape);
    if (shape_fits && shape.cells < kHugeCells) return problems_from_copy(set, puzzle, shape, problems);
    // A huge map is copied only when its first player's own steps do not
    // already lead out; the counts then come from its text.
    const cratewise_variant variant = puzzle_variant(set, puzzle);
    if (first_player_steps_off(variant, set, puzzle, shape)) {
        const MapFacts facts = map_facts(set.data, set.length, puzzle.map_begin, puzzle.map_end);
        // A map row holds map bytes only, so a "$" among them is a box off a goal.
        const bool loose_box = std::memchr(set.data + puzzle.map_begin, '$',
                                           puzzle.map_end - puzzle.map_begin) != nullptr;
        problems = count_flags(facts.boxes, loose_box, facts.goals, facts.players) |
                   CRATEWISE_PROBLEM_OPEN;
        return CRATEWISE_OK;
    }
    if (!shape_fits) return CRATEWISE_ERROR_NO_MEMORY;
    return problems_from_copy(set, puzzle, shape, problems);
}

}  // namespace cratewise
