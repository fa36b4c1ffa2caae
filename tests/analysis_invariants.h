// SPDX-License-Identifier: MIT
// The analysis of any bytes at all, checked against the reference model and
// against what must hold of every split. Shared by the property test, the
// differential test and the fuzzers; each check returns "" or says what broke.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cratewise/collection.h"
#include "table_analysis.h"
#include "testing/models/grid_model.h"
#include "testing/models/identity_model.h"
#include "testing/models/key_model.h"
#include "tests/poisoned_table.h"
#include "testing/models/reference_model.h"
#include "tests/scan_path_under_test.h"

namespace cratewise::testing {

// Groups: one contiguous run per puzzle, in order 1 to n, never ending with
// a blank line and never beginning with one, except the first when its
// leading lines became the header and a blank line came right after them.
inline std::string check_groups(const LineEntry* table, std::size_t count,
                                const TableAnalysis& analysis) {
    if (analysis.puzzles < 2) return "";
    PuzzleNumber last = 0;
    for (std::size_t i = 0; i < count;) {
        const PuzzleNumber puzzle = table[i].puzzle;
        std::size_t end = i;
        while (end < count && table[end].puzzle == puzzle) ++end;
        if (puzzle != 0) {
            if (puzzle != last + 1)
                return "run of puzzle " + std::to_string(puzzle) + " out of order";
            if (table[end - 1].is_blank) return "run ends with a blank line";
            const bool header_taken_from_it = puzzle == 1 && analysis.header_length > 0 &&
                                              table[i].start == analysis.header_length;
            if (table[i].is_blank && !header_taken_from_it) return "run begins with a blank line";
            last = puzzle;
        }
        i = end;
    }
    return last == analysis.puzzles ? "" : "not every puzzle has a run";
}

// A map's facts worked out plainly from the model's rows.
inline std::string check_map_facts(std::string_view text, const reference::Model& model,
                                   const Puzzle& p, long long k) {
    std::size_t width = 0, height = 0, boxes = 0, goals = 0, players = 0;
    bool side_by_side = false;
    for (std::size_t i = 0; i < model.lines.size(); ++i) {
        if (model.puzzle[i] != k || !model.lines[i].is_map()) continue;
        std::string_view row = text.substr(model.lines[i].begin,
                                           model.lines[i].end - model.lines[i].begin);
        while (!row.empty() && (row.back() == '\n' || row.back() == '\r')) row.remove_suffix(1);
        ++height;
        width = std::max(width, row.size());
        for (std::size_t c = 0; c < row.size(); ++c) {
            boxes += row[c] == '$' || row[c] == '*';
            goals += row[c] == '.' || row[c] == '*' || row[c] == '+';
            players += row[c] == '@' || row[c] == '+';
            side_by_side |= c > 0 && row[c] != ' ' && row[c - 1] != ' ';
        }
    }
    if (p.width() != width || p.height() != height) return "map size of " + std::to_string(k);
    if (p.boxes() != boxes || p.goals() != goals || p.players() != players)
        return "map counts of " + std::to_string(k);
    if (p.is_hexoban() != (width >= 3 && !side_by_side)) return "map layout of " + std::to_string(k);
    return "";
}

// Each puzzle's lines above and below its map, from the grouping model.
struct ModelParts {
    std::vector<reference::PartLine> above, below;
};

inline std::vector<ModelParts> model_parts(const reference::Model& model) {
    std::vector<ModelParts> parts(static_cast<std::size_t>(model.puzzles));
    std::vector<bool> map_seen(parts.size(), false);
    for (std::size_t i = 0; i < model.lines.size(); ++i) {
        if (model.puzzle[i] == 0) continue;
        const auto k = static_cast<std::size_t>(model.puzzle[i] - 1);
        const reference::Line& line = model.lines[i];
        if (line.is_map()) {
            map_seen[k] = true;
        } else {
            (map_seen[k] ? parts[k].below : parts[k].above).push_back({line.begin, line.end});
        }
    }
    return parts;
}

// What puzzle k (from 1) says, from the library and from the key model on
// the grouping model's lines: every key line, the first of each key, the
// title and the author; and reading on from lines of the puzzle, which the
// model does by leaving out the lines above where it is told to start.
inline std::string check_keys(std::string_view text, const ModelParts& parts,
                              const Collection& set, long long k) {
    const std::vector<reference::PartLine>& above = parts.above;
    const std::vector<reference::PartLine>& below = parts.below;
    const std::string which = " of puzzle " + std::to_string(k);
    const Puzzle p = set[static_cast<std::size_t>(k - 1)];
    const reference::Said said = reference::read_puzzle(text, above, below);
    std::vector<reference::SaidKey> keys;
    for (const KeyLine& line : p.keys()) {
        if (line.line.end != cratewise_line_body_end(set.get(), line.line.begin)) {
            return "key line's end" + which;
        }
        keys.push_back({line.key, line.line.begin, line.value.begin, line.value.end});
    }
    if (keys != said.keys) return "key lines" + which;
    for (int key = CRATEWISE_KEY_TITLE; key <= CRATEWISE_KEY_SOLUTION; ++key) {
        std::optional<ByteRange> first;
        for (const reference::SaidKey& line : said.keys) {
            if (line.key == key && !first) first = ByteRange{line.value_begin, line.value_end};
        }
        if (p.find_key(static_cast<cratewise_key>(key)) != first) {
            return "find_key " + std::to_string(key) + which;
        }
    }
    auto range = [](const std::optional<std::pair<std::size_t, std::size_t>>& span) {
        return span ? std::optional<ByteRange>(ByteRange{span->first, span->second})
                    : std::nullopt;
    };
    if (p.title() != range(said.title)) return "title" + which;
    if (p.author() != range(said.author)) return "author" + which;

    // From the first two lines of each part and the byte after their
    // starts; from the line below each of the first key lines, which may
    // be one it took; before the puzzle, past it, and from nowhere at all.
    std::vector<std::size_t> starts;
    for (const std::vector<reference::PartLine>* part : {&above, &below}) {
        for (std::size_t i = 0; i < part->size() && i < 2; ++i) {
            starts.push_back((*part)[i].begin);
            starts.push_back((*part)[i].begin + 1);
        }
    }
    for (std::size_t i = 0; i < said.keys.size() && i < 4; ++i) {
        starts.push_back(cratewise_line_end(set.get(), said.keys[i].line));
    }
    const ByteRange whole = p.whole();
    if (whole.begin > 0) starts.push_back(whole.begin - 1);
    starts.push_back(p.map().begin);
    starts.push_back(whole.end);
    starts.push_back(SIZE_MAX);
    for (const std::size_t at : starts) {
        auto from = [at](std::vector<reference::PartLine> lines) {
            std::erase_if(lines, [at](const reference::PartLine& line) { return line.begin < at; });
            return lines;
        };
        const reference::Said rest = reference::read_puzzle(text, from(above), from(below));
        cratewise_key key = CRATEWISE_KEY_TITLE;
        std::size_t value_begin = 0, value_end = 0;
        const std::size_t line = cratewise_puzzle_next_key(
            set.get(), static_cast<std::size_t>(k - 1), at, &key, &value_begin, &value_end);
        const bool agree =
            rest.keys.empty()
                ? line == SIZE_MAX
                : reference::SaidKey{key, line, value_begin, value_end} == rest.keys.front();
        if (!agree) return "next key from " + std::to_string(at) + which;
    }
    return "";
}

// Puzzle k's (from 1) canonical text and identity, from the library and
// from the identity model on the grid model's grid and variant.
inline std::string check_identity(const reference::ModelGrid& grid, int variant, const Puzzle& p,
                                  long long k) {
    const std::string which = " of puzzle " + std::to_string(k);
    const reference::ModelCanonical model = reference::model_canonical(grid, variant);
    if (p.canonical() != model.text) return "canonical text" + which;
    const Identity identity = p.identity();
    if (identity.value != reference::model_fnv1a_64(model.text)) return "identity" + which;
    if (identity.as_it_stands != model.as_it_stands) return "as it stands" + which;
    return "";
}

// Puzzle k's (from 1) grid, variant, player and problems, from the library
// and from the grid model on the grouping model's map lines, with the Game
// value the key model reads.
inline std::string check_grid(std::string_view text, const reference::Model& model,
                              const ModelParts& parts, const Puzzle& p, long long k) {
    const std::string which = " of puzzle " + std::to_string(k);
    std::vector<std::string_view> map_lines;
    for (std::size_t i = 0; i < model.lines.size(); ++i) {
        if (model.puzzle[i] != k || !model.lines[i].is_map()) continue;
        map_lines.push_back(
            text.substr(model.lines[i].begin, model.lines[i].end - model.lines[i].begin));
    }
    const reference::ModelGrid grid = reference::model_grid(map_lines);
    if (p.grid() != grid.joined()) return "grid" + which;
    std::optional<std::string_view> game;
    for (const reference::SaidKey& line : reference::read_puzzle(text, parts.above, parts.below).keys) {
        if (line.key == CRATEWISE_KEY_GAME) {
            game = text.substr(line.value_begin, line.value_end - line.value_begin);
            break;
        }
    }
    const int variant =
        reference::model_variant(game, reference::model_hex_layout(map_lines), std::nullopt);
    if (static_cast<int>(p.variant()) != variant) return "variant" + which;
    const auto players = reference::model_players(grid);
    const std::optional<Cell> player = p.player();
    if (player.has_value() != (players.size() == 1)) return "player found" + which;
    if (player && (static_cast<long long>(player->row) != players[0].first ||
                   static_cast<long long>(player->column) != players[0].second)) {
        return "player's cell" + which;
    }
    if (p.problems() != reference::model_problems(grid, variant)) return "problems" + which;
    return check_identity(grid, variant, p, k);
}

// The public calls' ranges, worked out again from the model's lines.
inline std::string check_layout(std::string_view text, const reference::Model& model) {
    Options options;
    options.scan_path(scan_path_under_test());
    const Collection set(text, &options);
    if (set.size() != static_cast<std::size_t>(model.puzzles)) return "layout: puzzle count";
    if (set.splits() != (model.puzzles >= 2)) return "layout: splits flag";
    if (set.header().end != model.header_length) return "layout: header";
    if (set.titles_touch_maps() != model.titles_touch_maps) return "layout: titles flag";
    const std::vector<ModelParts> parts = model_parts(model);
    for (std::size_t k = 0; k < set.size(); ++k) {
        std::size_t begin = text.size(), end = 0, map_begin = text.size(), map_end = 0;
        for (std::size_t i = 0; i < model.lines.size(); ++i) {
            if (model.puzzle[i] != static_cast<long long>(k + 1)) continue;
            begin = std::min(begin, model.lines[i].begin);
            end = std::max(end, model.lines[i].end);
            if (model.lines[i].is_map()) {
                map_begin = std::min(map_begin, model.lines[i].begin);
                map_end = std::max(map_end, model.lines[i].end);
            }
        }
        const Puzzle p = set[k];
        if (p.whole() != ByteRange{begin, end}) return "layout: puzzle " + std::to_string(k + 1);
        if (p.map() != ByteRange{map_begin, map_end}) return "layout: map " + std::to_string(k + 1);
        if (p.above_map() != ByteRange{begin, map_begin} ||
            p.below_map() != ByteRange{map_end, end}) {
            return "layout: parts of puzzle " + std::to_string(k + 1);
        }
        const std::string facts = check_map_facts(text, model, p, static_cast<long long>(k + 1));
        if (!facts.empty()) return "layout: " + facts;
        const std::string keys = check_keys(text, parts[k], set, static_cast<long long>(k + 1));
        if (!keys.empty()) return "keys: " + keys;
        const std::string grid = check_grid(text, model, parts[k], p, static_cast<long long>(k + 1));
        if (!grid.empty()) return "grid: " + grid;
    }
    // Past the last puzzle, and one byte into a line, no answer a valid one
    // could be: 0 is a position, a count and a flag.
    const Puzzle past = set[set.size()];
    if (past.whole() != ByteRange{SIZE_MAX, SIZE_MAX} || past.width() != SIZE_MAX ||
        cratewise_map_is_hexoban(set.get(), set.size()) != -1) {
        return "layout: the puzzle past the last";
    }
    for (const reference::Line& line : model.lines) {
        if (line.end - line.begin < 2) continue;
        if (cratewise_line_end(set.get(), line.begin + 1) != SIZE_MAX ||
            cratewise_line_is_blank(set.get(), line.begin + 1) != -1) {
            return "layout: a line that starts at " + std::to_string(line.begin + 1);
        }
    }
    return "";
}

// Analyses text as the split does and compares every line (start, flags,
// puzzle) and the header with the model; then the groups and the public
// layout. Says what broke first, or "".
inline std::string check_analysis(std::string_view text, TableAnalysis* analysis = nullptr) {
    const ScanPath path = internal_scan_path_under_test();
    const std::size_t lines = count_lines(text.data(), text.size(), path);
    std::vector<LineEntry> table = poisoned_table(lines + 1);
    const TableAnalysis result = analyse_table(table.data(), lines, text.data(), text.size(), path);
    // As the library does: a single map takes its title and notes too.
    if (result.puzzles == 1) attach_single_puzzle(table.data(), result.count);
    if (analysis) *analysis = result;
    const reference::Model model = reference::analyse(text);

    if (lines != model.lines.size()) {
        return "line count " + std::to_string(lines) + ", model " +
               std::to_string(model.lines.size());
    }
    const std::size_t count = result.count;
    if (table[count].start != text.size()) return "sentinel is not at the end";
    if (table[count].puzzle != 0) return "sentinel carries a puzzle";
    if (result.puzzles != model.puzzles) return "puzzle count";
    // Each entry is the model's next line, or when that is a map line, the
    // whole run of map lines from it.
    std::size_t i = 0;
    for (std::size_t e = 0; e < count; ++e) {
        const std::string at = " of entry " + std::to_string(e) + ", line " + std::to_string(i);
        if (i == lines) return "entry past the last line" + at;
        const reference::Line& line = model.lines[i];
        if (table[e].start != line.begin) return "start" + at;
        if (table[e].is_blank != line.blank) return "blank flag" + at;
        if (table[e].is_map_chars != line.map_chars) return "map flag" + at;
        std::size_t next = i + 1;
        while (line.is_map() && next < lines && model.lines[next].is_map()) ++next;
        for (; i < next; ++i) {
            if (table[e].puzzle != model.puzzle[i]) return "puzzle of line " + std::to_string(i);
        }
        const std::size_t end = next < lines ? model.lines[next].begin : text.size();
        if (table[e + 1].start != end) return "end" + at;
    }
    if (i != lines) return "no entry for line " + std::to_string(i);
    if (result.header_length != model.header_length) return "header length";
    if (result.titles_touch_maps != model.titles_touch_maps) return "titles flag";
    // The two steps apart, one entry a line, against the model too.
    std::vector<LineEntry> apart = poisoned_table(lines + 1);
    classify_lines(apart.data(), lines, text.data(), text.size(), path);
    if (number_puzzles(apart.data(), lines) != model.puzzles) return "number_puzzles count";
    for (std::size_t k = 0; k < lines; ++k) {
        const reference::Line& line = model.lines[k];
        if (apart[k].start != line.begin || apart[k].is_blank != line.blank ||
            apart[k].is_map_chars != line.map_chars) {
            return "classify_lines, line " + std::to_string(k);
        }
        if (result.puzzles == 0 && apart[k].puzzle != model.puzzle[k]) {
            return "number_puzzles, line " + std::to_string(k);
        }
    }
    std::string broken = check_groups(table.data(), count, result);
    if (broken.empty()) broken = check_layout(text, model);
    return broken;
}

}  // namespace cratewise::testing
