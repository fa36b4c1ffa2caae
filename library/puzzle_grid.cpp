// SPDX-License-Identifier: MIT
// The grid, the variant, the neighbours and the player; the rules are those
// puzzle_grid.h states.
#include "puzzle_grid.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "line_cut.h"
#include "puzzle_keys.h"
#include "thread_scratch.h"

namespace cratewise {

namespace {

char folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// True when bytes are word in any ASCII case, every byte of it.
bool names(std::string_view bytes, std::string_view word) {
    if (bytes.size() != word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (folded(bytes[i]) != word[i]) return false;
    }
    return true;
}

// Whether [begin, end) holds "game:" in any ASCII case, which every
// "Game:" key line does: most puzzles have none, and this costs a fraction
// of reading their lines as key lines.
bool may_name_game(const char* data, std::size_t begin, std::size_t end) {
    for (std::size_t at = begin; end - at >= 5;) {
        const void* colon = std::memchr(data + at + 4, ':', end - at - 4);
        if (!colon) return false;
        const std::size_t c = static_cast<std::size_t>(static_cast<const char*>(colon) - data);
        if (names(std::string_view(data + c - 4, 4), "game")) return true;
        at = c - 3;
    }
    return false;
}

// The variant the puzzle's first "Game:" value names; false when it has no
// such line or its value names none.
bool named_variant(const cratewise_collection& set, const PuzzleBounds& puzzle,
                   cratewise_variant& variant) {
    if (!may_name_game(set.data, puzzle.begin, puzzle.map_begin) &&
        !may_name_game(set.data, puzzle.map_end, puzzle.end)) {
        return false;
    }
    FoundKey found;
    if (!find_key_line(set, puzzle, CRATEWISE_KEY_GAME, found)) return false;
    const std::string_view value(set.data + found.value_begin, found.value_end - found.value_begin);
    if (names(value, "sokoban")) {
        variant = CRATEWISE_VARIANT_SOKOBAN;
    } else if (names(value, "hexoban")) {
        variant = CRATEWISE_VARIANT_HEXOBAN;
    } else if (names(value, "trioban")) {
        variant = CRATEWISE_VARIANT_TRIOBAN;
    } else {
        return false;
    }
    return true;
}

bool is_player(char c) { return c == '@' || c == '+'; }

// cratewise_map_is_hexoban's answer, given up at the first two tiles side
// by side, which a square map shows in its first row: the variant of a
// Sokoban map then costs a few bytes, not a walk over the whole map.
bool hexoban_layout(const cratewise_collection& set, const PuzzleBounds& puzzle) {
    std::size_t column = 0, width = 0;
    bool after_tile = false;
    for (std::size_t i = puzzle.map_begin; i < puzzle.map_end; ++i) {
        const char c = set.data[i];
        if (c == '\n' || c == '\r') {
            column = 0, after_tile = false;
            continue;
        }
        const bool tile = c != ' ';
        if (tile && after_tile) return false;
        after_tile = tile;
        if (++column > width) width = column;
    }
    return width >= 3;
}

// The rows of the last map a thread asked about: its shape and then its
// grid are asked one after the other, and finding the rows' ends is most of
// the work for a map of short rows. Told apart by the collection's serial
// and the map's start.
struct LastRows {
    std::uint64_t serial = 0;
    std::size_t map_begin = SIZE_MAX;
    std::vector<RowSpan> rows;
};


constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kLows = 0x7F7F7F7F7F7F7F7Fu;

// 0x80 in each byte of word that equals c, 0 in the others, with no borrow
// from one byte into the next.
std::uint64_t bytes_equal(std::uint64_t word, unsigned char c) {
    const std::uint64_t t = word ^ (kOnes * c);
    return ~(((t & kLows) + kLows) | t | kLows);
}

// The map's rows, its line ends found eight bytes at a time (a byte past the
// map reads as NUL, no line end); the LF of a CR LF ends no row of its own.
void find_rows(const cratewise_collection& set, const PuzzleBounds& puzzle,
               std::vector<RowSpan>& rows) {
    rows.clear();
    const char* data = set.data;
    std::size_t row = puzzle.map_begin;
    if constexpr (std::endian::native == std::endian::little) {
        for (std::size_t at = puzzle.map_begin; at < puzzle.map_end; at += 8) {
            std::uint64_t word = 0;
            if (puzzle.map_end - at >= 8) {
                std::memcpy(&word, data + at, 8);  // a fixed size, which is no call
            } else {
                for (std::size_t i = at; i < puzzle.map_end; ++i) {
                    word |= std::uint64_t{static_cast<unsigned char>(data[i])} << (8 * (i - at));
                }
            }
            std::uint64_t ends = bytes_equal(word, '\n') | bytes_equal(word, '\r');
            for (; ends; ends &= ends - 1) {
                const std::size_t p = at + static_cast<std::size_t>(std::countr_zero(ends) >> 3);
                if (p < row) continue;
                rows.push_back({row, p - row});
                row = p + 1 + (data[p] == '\r' && p + 1 < set.length && data[p + 1] == '\n');
            }
        }
        if (row < puzzle.map_end) rows.push_back({row, puzzle.map_end - row});
        return;
    }
    while (row < puzzle.map_end) {
        const LineSpan line = line_at(data, set.length, row);
        const std::size_t body_end = line.body_end < puzzle.map_end ? line.body_end : puzzle.map_end;
        rows.push_back({row, body_end - row});
        row = line.end;
    }
}

// The rows of the map, from the thread's last ones when they are its; false
// when memory for them runs out.
const std::vector<RowSpan>* rows_of(const cratewise_collection& set, const PuzzleBounds& puzzle) {
    LastRows* const mine = thread_scratch<LastRows>();
    if (mine == nullptr) return nullptr;
    LastRows& last = *mine;
    if (last.serial == set.serial && last.map_begin == puzzle.map_begin) return &last.rows;
    last.serial = 0, last.map_begin = SIZE_MAX;
    try {
        find_rows(set, puzzle, last.rows);
    } catch (const std::bad_alloc&) {
        std::vector<RowSpan>().swap(last.rows);
        return nullptr;
    }
    last.serial = set.serial, last.map_begin = puzzle.map_begin;
    return &last.rows;
}

}  // namespace

const std::vector<RowSpan>* map_rows(const cratewise_collection& set, const PuzzleBounds& puzzle) {
    return rows_of(set, puzzle);
}

bool grid_shape(const MapFacts& facts, GridShape& shape) {
    shape.width = facts.width;
    shape.height = facts.height;
    // A product that wraps is told by dividing back.
    shape.cells = facts.width * facts.height;
    return facts.width == 0 || shape.cells / facts.width == facts.height;
}

bool grid_shape(const cratewise_collection& set, const PuzzleBounds& puzzle, GridShape& shape) {
    // The rows alone, as the map's facts count them: the counts would cost a
    // walk over every byte that the size does not need.
    MapFacts size;
    if (const std::vector<RowSpan>* rows = rows_of(set, puzzle)) {
        size.height = rows->size();
        for (const RowSpan& row : *rows) size.width = row.length > size.width ? row.length : size.width;
        return grid_shape(size, shape);
    }
    for (std::size_t row = puzzle.map_begin; row < puzzle.map_end; ++size.height) {
        const LineSpan line = line_at(set.data, set.length, row);
        const std::size_t body_end = line.body_end < puzzle.map_end ? line.body_end : puzzle.map_end;
        if (body_end - row > size.width) size.width = body_end - row;
        row = line.end;
    }
    return grid_shape(size, shape);
}

void write_grid(const cratewise_collection& set, const PuzzleBounds& puzzle,
                const GridShape& shape, char* out) {
    write_grid(set, puzzle, shape, out, shape.width);
}

void write_grid(const cratewise_collection& set, const PuzzleBounds& puzzle,
                const GridShape& shape, char* out, std::size_t stride) {
    if (shape.cells == 0) return;
    char* const first = out;
    auto write_row = [&](std::size_t begin, std::size_t bytes) {
        std::memcpy(out, set.data + begin, bytes);
        std::memset(out + bytes, ' ', shape.width - bytes);
        out += stride;
    };
    if (const std::vector<RowSpan>* rows = rows_of(set, puzzle)) {
        for (std::size_t r = 0; r < rows->size() && r < shape.height; ++r) {
            write_row((*rows)[r].begin, (*rows)[r].length);
        }
    } else {
        std::size_t written_rows = 0;
        for (std::size_t row = puzzle.map_begin;
             row < puzzle.map_end && written_rows < shape.height; ++written_rows) {
            const LineSpan line = line_at(set.data, set.length, row);
            // Never past the map, whose last row may end the text unended.
            const std::size_t body_end =
                line.body_end < puzzle.map_end ? line.body_end : puzzle.map_end;
            write_row(row, body_end - row);
            row = line.end;
        }
    }
    // What a huge map's rows took is given back.
    if (LastRows* const last = thread_scratch<LastRows>();
        last != nullptr && last->rows.capacity() * sizeof(RowSpan) > (std::size_t{1} << 20)) {
        *last = LastRows();
    }
    // The floor written as "-" or "_", in one pass over all the rows rather
    // than one per row: rows are short, and a long loop is done many bytes
    // at a time.
    const std::size_t span = (shape.height - 1) * stride + shape.width;
    for (std::size_t i = 0; i < span; ++i) {
        const char c = first[i];
        first[i] = c == '-' || c == '_' ? ' ' : c;
    }
}

bool read_grid(const cratewise_collection& set, const PuzzleBounds& puzzle, std::string& out,
               GridShape& shape) {
    if (!grid_shape(set, puzzle, shape)) return false;
    try {
        out.resize(shape.cells);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    write_grid(set, puzzle, shape, out.data());
    return true;
}

cratewise_variant puzzle_variant(const cratewise_collection& set, const PuzzleBounds& puzzle,
                                 const MapFacts& facts) {
    cratewise_variant variant;
    if (named_variant(set, puzzle, variant)) return variant;
    if (set.variant_chosen) return set.variant;
    return facts.hexoban ? CRATEWISE_VARIANT_HEXOBAN : set.variant;
}

cratewise_variant puzzle_variant(const cratewise_collection& set, const PuzzleBounds& puzzle) {
    cratewise_variant variant;
    if (named_variant(set, puzzle, variant)) return variant;
    if (set.variant_chosen) return set.variant;
    return hexoban_layout(set, puzzle) ? CRATEWISE_VARIANT_HEXOBAN : set.variant;
}

cratewise_variant puzzle_variant(const cratewise_collection& set, std::size_t k) {
    return puzzle_variant(set, set.puzzles[k]);
}

PlayerFound find_player(const char* grid, const GridShape& shape, std::size_t& row,
                        std::size_t& column) {
    PlayerFound found = PlayerFound::none;
    for (std::size_t r = 0; r < shape.height; ++r) {
        const char* cells = grid + r * shape.width;
        for (std::size_t c = 0; c < shape.width; ++c) {
            if (!is_player(cells[c])) continue;
            if (found == PlayerFound::one) return PlayerFound::many;
            found = PlayerFound::one;
            row = r, column = c;
        }
    }
    return found;
}

PlayerFound find_player(const cratewise_collection& set, const PuzzleBounds& puzzle,
                        std::size_t& row, std::size_t& column) {
    PlayerFound found = PlayerFound::none;
    std::size_t r = 0;
    for (std::size_t at = puzzle.map_begin; at < puzzle.map_end; ++r) {
        const LineSpan line = line_at(set.data, set.length, at);
        const std::size_t body_end = line.body_end < puzzle.map_end ? line.body_end : puzzle.map_end;
        for (std::size_t i = at; i < body_end; ++i) {
            if (!is_player(set.data[i])) continue;
            if (found == PlayerFound::one) return PlayerFound::many;
            found = PlayerFound::one;
            row = r, column = i - at;
        }
        at = line.end;
    }
    return found;
}

}  // namespace cratewise
