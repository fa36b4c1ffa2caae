// SPDX-License-Identifier: MIT
// A second, deliberately plain reading of a puzzle's grid, variant, player
// and problems, written from the rules in cratewise.h and not from the
// library: the grid is a vector of padded strings, the neighbours are
// listed cell by cell with signed numbers, and the walk is a breadth-first
// search from each player on its own, with a table of the cells seen. It
// shares nothing with the library's padded copy and index arithmetic, so a
// fault there cannot hide in both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cratewise::reference {

// Set by the fuzz gate's own test: the model then takes no step off the
// grid for a way out, so that many open maps pass for closed ones.
inline bool g_break_grid = false;

// The variant numbers of cratewise.h, spelled out again here.
enum ModelVariant { kSokoban = 0, kHexoban = 1, kTrioban = 2 };

// The problem flags of cratewise.h, spelled out again here.
enum ModelProblem : std::uint32_t {
    kNoPlayer = 1,
    kManyPlayers = 2,
    kNoBox = 4,
    kBoxGoalMismatch = 8,
    kOpen = 16,
    kSolved = 32,
};

struct ModelGrid {
    std::size_t width = 0;
    std::vector<std::string> rows;  // each exactly width bytes
    char at(long long r, long long c) const {
        return rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
    }
    bool inside(long long r, long long c) const {
        return r >= 0 && c >= 0 && r < static_cast<long long>(rows.size()) &&
               c < static_cast<long long>(width);
    }
    std::string joined() const {
        std::string all;
        for (const std::string& row : rows) all += row;
        return all;
    }
};

// The grid from the map's lines, each given whole with its line end.
inline ModelGrid model_grid(const std::vector<std::string_view>& map_lines) {
    ModelGrid grid;
    for (std::string_view line : map_lines) {
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        std::string row;
        for (char c : line) row += (c == '-' || c == '_') ? ' ' : c;
        grid.rows.push_back(row);
        if (row.size() > grid.width) grid.width = row.size();
    }
    for (std::string& row : grid.rows) row.resize(grid.width, ' ');
    return grid;
}

// Hexoban's layout, on the map's bytes as written (a "-" is a byte that is
// no space): at least three wide and no two non-spaces side by side.
inline bool model_hex_layout(const std::vector<std::string_view>& map_lines) {
    std::size_t width = 0;
    for (std::string_view line : map_lines) {
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        if (line.size() > width) width = line.size();
        for (std::size_t c = 1; c < line.size(); ++c) {
            if (line[c] != ' ' && line[c - 1] != ' ') return false;
        }
    }
    return width >= 3;
}

// The variant: the first Game value, when it names one whole; else the
// layout, unless the caller chose a variant; else the caller's, Sokoban by
// default.
inline int model_variant(std::optional<std::string_view> first_game_value, bool hex_layout,
                         std::optional<int> chosen) {
    if (first_game_value) {
        std::string lower(*first_game_value);
        for (char& c : lower) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        }
        if (lower == "sokoban") return kSokoban;
        if (lower == "hexoban") return kHexoban;
        if (lower == "trioban") return kTrioban;
    }
    if (chosen) return *chosen;
    return hex_layout ? kHexoban : kSokoban;
}

inline std::vector<std::pair<long long, long long>> model_neighbours(int variant, long long r,
                                                                      long long c) {
    if (variant == kHexoban) {
        return {{r, c - 2}, {r, c + 2}, {r - 1, c - 1}, {r - 1, c + 1}, {r + 1, c - 1}, {r + 1, c + 1}};
    }
    if (variant == kTrioban) {
        const bool points_up = (r + c) % 2 == 0;
        return {{r, c - 1}, {r, c + 1}, {points_up ? r + 1 : r - 1, c}};
    }
    return {{r - 1, c}, {r + 1, c}, {r, c - 1}, {r, c + 1}};
}

inline std::vector<std::pair<long long, long long>> model_players(const ModelGrid& grid) {
    std::vector<std::pair<long long, long long>> players;
    for (std::size_t r = 0; r < grid.rows.size(); ++r) {
        for (std::size_t c = 0; c < grid.width; ++c) {
            const char cell = grid.rows[r][c];
            if (cell == '@' || cell == '+') {
                players.emplace_back(static_cast<long long>(r), static_cast<long long>(c));
            }
        }
    }
    return players;
}

// Whether the walk from one player gets out: a step off the grid, or a
// space on the border.
inline bool model_walk_gets_out(const ModelGrid& grid, int variant,
                                std::pair<long long, long long> start) {
    const long long height = static_cast<long long>(grid.rows.size());
    const long long width = static_cast<long long>(grid.width);
    std::vector<std::vector<bool>> seen(grid.rows.size(), std::vector<bool>(grid.width, false));
    std::vector<std::pair<long long, long long>> queue = {start};
    seen[static_cast<std::size_t>(start.first)][static_cast<std::size_t>(start.second)] = true;
    for (std::size_t next = 0; next < queue.size(); ++next) {
        const auto [r, c] = queue[next];
        const bool on_border = r == 0 || c == 0 || r == height - 1 || c == width - 1;
        if (on_border && grid.at(r, c) == ' ') return true;
        for (const auto& [nr, nc] : model_neighbours(variant, r, c)) {
            if (!grid.inside(nr, nc)) {
                if (g_break_grid) continue;
                return true;
            }
            if (grid.at(nr, nc) == '#') continue;
            if (seen[static_cast<std::size_t>(nr)][static_cast<std::size_t>(nc)]) continue;
            seen[static_cast<std::size_t>(nr)][static_cast<std::size_t>(nc)] = true;
            queue.emplace_back(nr, nc);
        }
    }
    return false;
}

inline std::uint32_t model_problems(const ModelGrid& grid, int variant) {
    std::size_t boxes = 0, loose_boxes = 0, goals = 0;
    for (const std::string& row : grid.rows) {
        for (char cell : row) {
            boxes += cell == '$' || cell == '*';
            loose_boxes += cell == '$';
            goals += cell == '.' || cell == '*' || cell == '+';
        }
    }
    const auto players = model_players(grid);
    std::uint32_t problems = 0;
    if (players.empty()) problems |= kNoPlayer;
    if (players.size() > 1) problems |= kManyPlayers;
    if (boxes == 0) problems |= kNoBox;
    if (boxes != goals) problems |= kBoxGoalMismatch;
    if (boxes > 0 && loose_boxes == 0) problems |= kSolved;
    for (const auto& player : players) {
        if (model_walk_gets_out(grid, variant, player)) problems |= kOpen;
    }
    return problems;
}

}  // namespace cratewise::reference
