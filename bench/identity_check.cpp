// SPDX-License-Identifier: MIT
// Checks, over the collection files it is given, that every level keeps its
// identity through each turn and mirror image of its grid (8 for Sokoban,
// 12 for Hexoban, the 2 that keep Trioban's triangles), with its player
// moved to each cell it walks to without pushing, and with walls added
// outside. Prints what it checked and each failure; exits 1 on any. The
// turning is written here from the grid the library gives, apart from the
// library's own.
//
//   identity_check FILE...
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "cratewise/collection.h"

namespace {

using namespace cratewise;
using Rows = std::vector<std::string>;
using Spot = std::pair<long long, long long>;

Rows padded(Rows rows) {
    std::size_t width = 0;
    for (const std::string& row : rows) width = std::max(width, row.size());
    for (std::string& row : rows) row.resize(width, ' ');
    return rows;
}

Rows quarter_turn(const Rows& given) {
    const Rows rows = padded(given);
    Rows out(rows[0].size(), std::string(rows.size(), ' '));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) out[c][rows.size() - 1 - r] = rows[r][c];
    }
    return out;
}

Rows mirrored(const Rows& given) {
    Rows rows = padded(given);
    for (std::string& row : rows) std::reverse(row.begin(), row.end());
    return rows;
}

// Without rows of spaces, which would end the map: those at the edges are
// dropped, one between others (junk outside the walls, turned) gets a wall.
// No inside cell lies on such a row or beside it, as every inside cell has
// a wall on its left and on its right within its own row.
Rows trimmed(Rows rows) {
    auto blank = [](const std::string& row) { return row.find_first_not_of(' ') == std::string::npos; };
    while (!rows.empty() && blank(rows.back())) rows.pop_back();
    while (!rows.empty() && blank(rows.front())) rows.erase(rows.begin());
    for (std::string& row : rows) {
        if (blank(row)) row[0] = '#';
    }
    return rows;
}

std::vector<Rows> square_turns(const Rows& rows) {
    std::vector<Rows> turns;
    Rows turn = rows;
    for (int i = 0; i < 4; ++i, turn = quarter_turn(turn)) {
        turns.push_back(trimmed(turn));
        turns.push_back(trimmed(mirrored(turn)));
    }
    return turns;
}

// Cube coordinates (row z, column 2x + z in the even layout), turned by
// (x, y, z) -> (-z, -x, -y) and mirrored by swapping x and y.
std::vector<Rows> hexagonal_turns(const Rows& rows) {
    struct Tile {
        long long x, y, z;
        char byte;
    };
    std::vector<Tile> tiles;
    long long odd = -1;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            if (rows[r][c] == ' ') continue;
            if (odd < 0) odd = static_cast<long long>((r + c) % 2);
            const long long z = static_cast<long long>(r), x = (static_cast<long long>(c) - odd - z) / 2;
            tiles.push_back({x, -x - z, z, rows[r][c]});
        }
    }
    std::vector<Rows> turns;
    for (int mirror = 0; mirror < 2; ++mirror) {
        std::vector<Tile> now = tiles;
        if (mirror) {
            for (Tile& t : now) std::swap(t.x, t.y);
        }
        for (int sixth = 0; sixth < 6; ++sixth) {
            long long top = now[0].z, bottom = top, left = 2 * now[0].x + now[0].z, right = left;
            for (const Tile& t : now) {
                top = std::min(top, t.z), bottom = std::max(bottom, t.z);
                left = std::min(left, 2 * t.x + t.z), right = std::max(right, 2 * t.x + t.z);
            }
            Rows out(static_cast<std::size_t>(bottom - top + 1),
                     std::string(static_cast<std::size_t>(right - left + 1), ' '));
            for (const Tile& t : now) {
                out[static_cast<std::size_t>(t.z - top)][static_cast<std::size_t>(2 * t.x + t.z - left)] =
                    t.byte;
            }
            turns.push_back(trimmed(out));
            for (Tile& t : now) t = {-t.z, -t.x, -t.y, t.byte};
        }
    }
    return turns;
}

// A hexagonal grid with tiles in both layouts (row + column odd for some,
// even for others) has only the four symmetries that keep rows as rows.
bool both_layouts(const Rows& rows) {
    int seen = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            if (rows[r][c] != ' ') seen |= 1 << ((r + c) % 2);
        }
    }
    return seen == 3;
}

std::vector<Rows> row_keeping_turns(const Rows& rows) {
    Rows upside_down = padded(rows);
    std::reverse(upside_down.begin(), upside_down.end());
    return {rows, mirrored(rows), upside_down, mirrored(upside_down)};
}

std::vector<Rows> triangle_turns(const Rows& rows) {
    Rows odd_wide = padded(rows);
    if (odd_wide[0].size() % 2 == 0) {
        for (std::string& row : odd_wide) row += ' ';
    }
    return {rows, mirrored(odd_wide)};
}

std::vector<Spot> steps(cratewise_variant variant, Spot at) {
    const auto [r, c] = at;
    if (variant == CRATEWISE_VARIANT_HEXOBAN) {
        return {{r, c - 2}, {r, c + 2}, {r - 1, c - 1}, {r - 1, c + 1}, {r + 1, c - 1}, {r + 1, c + 1}};
    }
    if (variant == CRATEWISE_VARIANT_TRIOBAN) {
        return {{r, c - 1}, {r, c + 1}, {(r + c) % 2 == 0 ? r + 1 : r - 1, c}};
    }
    return {{r - 1, c}, {r + 1, c}, {r, c - 1}, {r, c + 1}};
}

char at(const Rows& rows, Spot spot) {
    if (spot.first < 0 || spot.first >= static_cast<long long>(rows.size())) return ' ';
    const std::string& row = rows[static_cast<std::size_t>(spot.first)];
    if (spot.second < 0 || spot.second >= static_cast<long long>(row.size())) return ' ';
    return row[static_cast<std::size_t>(spot.second)];
}

std::vector<Rows> player_moves(const Rows& given, cratewise_variant variant) {
    const Rows rows = padded(given);
    Spot from{-1, -1};
    for (std::size_t r = 0; r < rows.size() && from.first < 0; ++r) {
        const std::size_t c = rows[r].find_first_of("@+");
        if (c != std::string::npos) from = {static_cast<long long>(r), static_cast<long long>(c)};
    }
    std::vector<Spot> walk = {from};
    for (std::size_t i = 0; i < walk.size(); ++i) {
        for (const Spot& n : steps(variant, walk[i])) {
            const char cell = at(rows, n);
            if ((cell == ' ' || cell == '.') && std::find(walk.begin(), walk.end(), n) == walk.end() &&
                n.first >= 0 && n.second >= 0) {
                walk.push_back(n);
            }
        }
    }
    std::vector<Rows> moves;
    for (const Spot& to : walk) {
        Rows moved = rows;
        char& old = moved[static_cast<std::size_t>(from.first)][static_cast<std::size_t>(from.second)];
        old = old == '+' ? '.' : ' ';
        char& cell = moved[static_cast<std::size_t>(to.first)][static_cast<std::size_t>(to.second)];
        cell = cell == '.' ? '+' : '@';
        moves.push_back(moved);
    }
    return moves;
}

// A frame of walls two rows and four columns out (even, keeping Hexoban's
// and Trioban's layouts), touching nothing inside.
Rows walled(const Rows& given) {
    const Rows rows = padded(given);
    const std::size_t width = rows[0].size() + 8;
    std::string gap(width, ' ');
    gap.front() = gap.back() = '#';
    Rows out = {std::string(width, '#'), gap};
    for (const std::string& row : rows) {
        std::string framed = gap;
        framed.replace(4, row.size(), row);
        out.push_back(framed);
    }
    out.push_back(out[1]);
    out.push_back(out[0]);
    return out;
}

std::string joined(const Rows& rows) {
    std::string text;
    for (const std::string& row : rows) text += row + "\n";
    return text;
}

struct Tally {
    std::size_t levels = 0, as_it_stands = 0, maps_checked = 0, failures = 0;
};

void check_file(const char* path, Tally& tally) {
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const Collection set(text);
    std::size_t file_levels = 0, file_maps = 0, file_failures = 0;
    for (std::size_t k = 0; k < set.size(); ++k) {
        const Puzzle p = set[k];
        const cratewise_variant variant = p.variant();
        const Identity identity = p.identity();
        const std::string grid = p.grid();
        Rows rows;
        for (std::size_t r = 0; r < p.height(); ++r) rows.push_back(grid.substr(r * p.width(), p.width()));
        ++file_levels;
        tally.as_it_stands += identity.as_it_stands;
        Options options;
        options.variant(variant);
        std::vector<Rows> turns;
        if (variant == CRATEWISE_VARIANT_HEXOBAN) {
            turns = both_layouts(rows) ? row_keeping_turns(rows) : hexagonal_turns(rows);
        } else {
            turns = variant == CRATEWISE_VARIANT_TRIOBAN ? triangle_turns(rows) : square_turns(rows);
        }
        for (const Rows& turn : turns) {
            // A level taken as it stands keeps its identity through its
            // turns alone: its player and its outside are part of it.
            const std::vector<Rows> moves =
                identity.as_it_stands ? std::vector<Rows>{turn} : player_moves(turn, variant);
            for (const Rows& moved : moves) {
                std::vector<Rows> maps = {moved};
                if (!identity.as_it_stands) maps.push_back(walled(moved));
                for (const Rows& map : maps) {
                    const std::string map_text = joined(map);
                    const Collection one(map_text, &options);
                    ++file_maps;
                    if (one.size() == 1 && one[0].identity() == identity) continue;
                    if (++file_failures <= 3) {
                        std::printf("%s: puzzle %zu differs as\n%s", path, k + 1, joined(map).c_str());
                    }
                }
            }
        }
    }
    std::printf("%s: %zu levels, %zu maps checked, %zu failures\n", path, file_levels, file_maps,
                file_failures);
    tally.levels += file_levels;
    tally.maps_checked += file_maps;
    tally.failures += file_failures;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::printf("usage: identity_check FILE...\n");
        return 2;
    }
    Tally tally;
    for (int i = 1; i < argc; ++i) check_file(argv[i], tally);
    std::printf("all: %d files, %zu levels (%zu taken as they stand), %zu maps checked, %zu failures\n",
                argc - 1, tally.levels, tally.as_it_stands, tally.maps_checked, tally.failures);
    return tally.failures == 0 ? 0 : 1;
}
