// SPDX-License-Identifier: MIT
// A deliberately plain reading of a level's canonical text, written from
// the rules in cratewise.h and not from the library: the grid is a vector
// of strings, the walks are breadth-first searches with a table of cells
// seen, every turned grid is made whole as a table of its own, then cut and
// written out as a string, and the smallest string is std::min of them all.
// It shares nothing with the library's copy with a margin, its index steps
// or its byte-by-byte comparison. Trioban's touching cells are found by the
// corners the triangles share, not from a list of steps.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "testing/models/grid_model.h"

namespace cratewise::reference {

// Set by a test of this model: the turns are then left out, so that only
// the grid as it stands counts.
inline bool g_break_identity = false;

inline std::uint64_t model_fnv1a_64(const std::string& bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char byte : bytes) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    return hash;
}

struct ModelCanonical {
    std::string text;
    bool as_it_stands = false;
};

namespace identity_detail {

using Cell = std::pair<long long, long long>;

// The corners of a triangle, in units where a triangle is two wide and one
// high: one pointing up has its apex on top.
inline std::vector<Cell> corners(long long r, long long c) {
    if ((r + c) % 2 == 0) return {{r, c}, {r + 1, c - 1}, {r + 1, c + 1}};
    return {{r, c - 1}, {r, c + 1}, {r + 1, c}};
}

inline bool touches(int variant, Cell a, Cell b) {
    if (a == b) return false;
    if (variant == kSokoban) {
        return std::abs(a.first - b.first) <= 1 && std::abs(a.second - b.second) <= 1;
    }
    if (variant == kHexoban) {
        for (const Cell& n : model_neighbours(variant, a.first, a.second)) {
            if (n == b) return true;
        }
        return false;
    }
    for (const Cell& x : corners(a.first, a.second)) {
        for (const Cell& y : corners(b.first, b.second)) {
            if (x == y) return true;
        }
    }
    return false;
}

// A turned grid: its cells that are no space, and the cells of the free
// walk, each at its place.
struct Placed {
    std::vector<std::pair<Cell, char>> cells;
    std::vector<Cell> walk;
};

// Written out: cut to the rows and columns of its cells (from column
// `left`), the player on the walk's first cell in row-major order, each row
// without its trailing spaces, joined by LF.
inline std::string written(const Placed& placed, long long left) {
    long long top = 0, bottom = 0, right = 0;
    bool first = true;
    for (const auto& [cell, byte] : placed.cells) {
        if (first) top = bottom = cell.first, right = cell.second;
        top = std::min(top, cell.first);
        bottom = std::max(bottom, cell.first);
        right = std::max(right, cell.second);
        first = false;
    }
    if (first) return "";
    std::vector<std::string> rows(static_cast<std::size_t>(bottom - top + 1),
                                  std::string(static_cast<std::size_t>(right - left + 1), ' '));
    for (const auto& [cell, byte] : placed.cells) {
        rows[static_cast<std::size_t>(cell.first - top)][static_cast<std::size_t>(cell.second - left)] =
            byte;
    }
    if (!placed.walk.empty()) {
        const Cell player = *std::min_element(placed.walk.begin(), placed.walk.end());
        char& byte = rows[static_cast<std::size_t>(player.first - top)]
                         [static_cast<std::size_t>(player.second - left)];
        byte = byte == '.' ? '+' : '@';
    }
    std::string text;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::string row = rows[i];
        while (!row.empty() && row.back() == ' ') row.pop_back();
        if (i > 0) text += '\n';
        text += row;
    }
    return text;
}

inline long long leftmost(const Placed& placed) {
    long long left = placed.cells.begin()->first.second;
    for (const auto& [cell, byte] : placed.cells) left = std::min(left, cell.second);
    return left;
}

template <typename Turn>
Placed turned(const Placed& grid, Turn turn) {
    Placed out;
    for (const auto& [cell, byte] : grid.cells) out.cells.push_back({turn(cell), byte});
    for (const Cell& cell : grid.walk) out.walk.push_back(turn(cell));
    return out;
}

}  // namespace identity_detail

// The canonical text of a map given as its grid, with its variant.
inline ModelCanonical model_canonical(const ModelGrid& grid, int variant) {
    using identity_detail::Cell;
    using identity_detail::Placed;
    const std::uint32_t problems = model_problems(grid, variant);
    ModelCanonical out;
    out.as_it_stands = (problems & (kNoPlayer | kManyPlayers | kOpen)) != 0;
    const long long height = static_cast<long long>(grid.rows.size());
    const long long width = static_cast<long long>(grid.width);

    Placed placed;
    if (out.as_it_stands) {
        for (long long r = 0; r < height; ++r) {
            for (long long c = 0; c < width; ++c) {
                if (grid.at(r, c) != ' ') placed.cells.push_back({{r, c}, grid.at(r, c)});
            }
        }
    } else {
        const Cell player = model_players(grid).front();
        auto walk = [&](bool free_only) {
            std::vector<Cell> reached = {player};
            std::set<Cell> seen = {player};
            for (std::size_t next = 0; next < reached.size(); ++next) {
                for (const Cell& n : model_neighbours(variant, reached[next].first, reached[next].second)) {
                    if (!grid.inside(n.first, n.second)) continue;
                    const char byte = grid.at(n.first, n.second);
                    if (byte == '#' || seen.count(n)) continue;
                    if (free_only && byte != ' ' && byte != '.') continue;
                    seen.insert(n);
                    reached.push_back(n);
                }
            }
            return reached;
        };
        const std::vector<Cell> inside = walk(false);
        placed.walk = walk(true);
        for (const Cell& cell : inside) {
            char byte = grid.at(cell.first, cell.second);
            if (byte == '@') byte = ' ';
            if (byte == '+') byte = '.';
            if (byte != ' ') placed.cells.push_back({cell, byte});
        }
        // Every cell that touches a cell lies within a row and two columns.
        std::set<Cell> walls;
        for (const Cell& cell : inside) {
            for (long long r = cell.first - 1; r <= cell.first + 1; ++r) {
                for (long long c = cell.second - 2; c <= cell.second + 2; ++c) {
                    if (grid.inside(r, c) && grid.at(r, c) == '#' &&
                        identity_detail::touches(variant, {r, c}, cell)) {
                        walls.insert({r, c});
                    }
                }
            }
        }
        for (const Cell& wall : walls) placed.cells.push_back({wall, '#'});
    }

    if (placed.cells.empty()) return out;
    std::vector<std::string> texts;
    if (variant == kTrioban) {
        // The text's (0, 0) points up, so a cell keeps its direction when
        // the cut's top row and left column add up to an even number: the
        // left edge is the first column holding a cell, or the one before.
        // Negating a column keeps its evenness, so the mirror image keeps
        // every direction before the cut.
        auto keeping = [](const Placed& p) {
            long long top = p.cells.begin()->first.first;
            for (const auto& [cell, byte] : p.cells) top = std::min(top, cell.first);
            const long long left = identity_detail::leftmost(p);
            return ((top + left) & 1) != 0 ? left - 1 : left;
        };
        texts.push_back(identity_detail::written(placed, keeping(placed)));
        if (!g_break_identity) {
            const Placed mirror =
                identity_detail::turned(placed, [](Cell x) { return Cell{x.first, -x.second}; });
            texts.push_back(identity_detail::written(mirror, keeping(mirror)));
        }
    } else {
        bool one_layout = true;
        const Cell some = placed.cells.begin()->first;
        for (const auto& [cell, byte] : placed.cells) {
            if ((cell.first + cell.second + some.first + some.second) % 2 != 0) one_layout = false;
        }
        std::vector<Placed> turns;
        if (variant == kHexoban && one_layout) {
            // Cube coordinates of the even layout, turned a sixth at a time
            // by (x, y, z) -> (-z, -x, -y), mirrored by swapping y and z.
            const long long odd = ((some.first + some.second) % 2 + 2) % 2;
            for (int mirror = 0; mirror < 2; ++mirror) {
                for (int sixths = 0; sixths < 6; ++sixths) {
                    turns.push_back(identity_detail::turned(placed, [=](Cell cell) {
                        long long x = (cell.second - odd - cell.first) / 2, z = cell.first;
                        long long y = -x - z;
                        if (mirror) std::swap(y, z);
                        for (int i = 0; i < sixths; ++i) {
                            const long long nx = -z, ny = -x, nz = -y;
                            x = nx, y = ny, z = nz;
                        }
                        return Cell{z, 2 * x + z};
                    }));
                }
            }
        } else {
            const int count = variant == kHexoban ? 4 : 8;
            for (int t = 0; t < count; ++t) {
                turns.push_back(identity_detail::turned(placed, [t](Cell cell) {
                    long long r = cell.first, c = cell.second;
                    if (t & 1) c = -c;
                    if (t & 2) r = -r;
                    if (t & 4) std::swap(r, c);
                    return Cell{r, c};
                }));
            }
        }
        if (g_break_identity) turns.resize(1);
        for (const Placed& turn : turns) {
            texts.push_back(identity_detail::written(turn, identity_detail::leftmost(turn)));
        }
    }
    out.text = *std::min_element(texts.begin(), texts.end());
    return out;
}

}  // namespace cratewise::reference
