// SPDX-License-Identifier: MIT
// A second, deliberately plain reading of how a collection is split, written
// for clarity and not for speed: lines are cut and classified one byte at a
// time, each grouping pass is the plainest loop over a vector, and the files
// follow from the result. It shares nothing with the analysis it checks (no
// line table, no masks), so a fault there cannot hide in both.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace cratewise::reference {

struct Line {
    std::size_t begin = 0;  // first byte
    std::size_t end = 0;    // one past its terminator
    bool blank = false;
    bool map_chars = false;
    bool is_map() const { return map_chars && !blank; }
};

// Set by the fuzz gate's own test: the model then wrongly takes "$" for a
// text byte, so that every comparison against it must fail.
inline bool g_break_model = false;

// Every byte above the space, 0x80 to 0xFF included.
inline bool visible(unsigned char c) { return c >= 0x21; }

inline bool map_char(unsigned char c) {
    if (g_break_model && c == '$') return false;
    return c == '#' || c == ' ' || c == '.' || c == '$' || c == '*' || c == '@' || c == '+' ||
           c == '\0';
}

// The line's bytes without its terminator.
inline void classify(std::string_view body, Line& line) {
    bool blank = true, only_map = true, only_wide = true, wall = false;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const auto c = static_cast<unsigned char>(body[i]);
        const bool comment_mark = i == 0 && c == ';';
        if (visible(c) && !comment_mark) blank = false;
        if (!map_char(c)) only_map = false;
        if (!map_char(c) && c != '-' && c != '_') only_wide = false;
        if (c == '#') wall = true;
    }
    line.blank = blank;
    // A row may write floor as "-" or "_" when it holds a wall.
    line.map_chars = only_map || (only_wide && wall);
}

inline std::vector<Line> cut_lines(std::string_view text) {
    std::vector<Line> lines;
    std::size_t begin = 0, i = 0;
    while (i < text.size()) {
        if (text[i] != '\r' && text[i] != '\n') {
            ++i;
            continue;
        }
        Line line;
        line.begin = begin;
        classify(text.substr(begin, i - begin), line);
        const bool cr_lf = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
        i += cr_lf ? 2 : 1;
        line.end = i;
        lines.push_back(line);
        begin = i;
    }
    if (begin < text.size()) {
        Line line;
        line.begin = begin;
        line.end = text.size();
        classify(text.substr(begin), line);
        lines.push_back(line);
    }
    return lines;
}

struct Model {
    std::vector<Line> lines;
    std::vector<long long> puzzle;  // per line; 0 for none
    long long puzzles = 0;
    std::size_t header_length = 0;
    bool titles_touch_maps = false;
};

// Set by the gate tests: the model then decides wrongly whether titles
// touch their maps, always or never.
enum class BreakTitles { no, always, never };
inline BreakTitles g_break_titles = BreakTitles::no;

// How the fuzz gate breaks the model: "titles-always" or "titles-never" for
// the decision on titles, anything else for the "$"; null leaves it whole.
inline void break_model_as(const char* how) {
    if (!how) return;
    const std::string_view way = how;
    if (way == "titles-always") {
        g_break_titles = BreakTitles::always;
    } else if (way == "titles-never") {
        g_break_titles = BreakTitles::never;
    } else {
        g_break_model = true;
    }
}

// The first map line has text directly above it, and the last map line none
// directly below it.
inline bool titles_touch_maps(const std::vector<Line>& lines) {
    if (g_break_titles != BreakTitles::no) return g_break_titles == BreakTitles::always;
    std::size_t first = 0;
    while (first < lines.size() && !lines[first].is_map()) ++first;
    if (first == lines.size() || first == 0 || lines[first - 1].blank) return false;
    std::size_t last = lines.size() - 1;
    while (!lines[last].is_map()) --last;
    return last + 1 == lines.size() || lines[last + 1].blank;
}

// The grouping passes one at a time, each the plainest loop over the
// lines, in the order attach runs them; the tests that show, line by line,
// what each pass does to a set run them one by one.
namespace pass {

// The puzzle of each line; 0 for none.
using Puzzles = std::vector<long long>;

// Each pass keeps `prev`, the puzzle of the line handled just before.

// 1. One blank line directly above a group joins it (backwards).
inline void blank_above(const std::vector<Line>& lines, Puzzles& p) {
    long long prev = 0;
    for (std::size_t i = lines.size(); i-- > 0;) {
        if (prev != 0 && p[i] == 0 && lines[i].blank) {
            p[i] = prev;
            prev = 0;
        } else {
            prev = p[i];
        }
    }
}

// Where titles touch their maps, between passes 1 and 2: the text lines
// directly above each map, up to a blank or an assigned line, join it
// (backwards).
inline void titles_above_maps(const std::vector<Line>& lines, Puzzles& p) {
    for (std::size_t i = lines.size(); i-- > 0;) {
        if (!lines[i].is_map()) continue;
        for (std::size_t j = i; j-- > 0 && p[j] == 0 && !lines[j].blank;) p[j] = p[i];
    }
}

// 2. Text directly below joins (forwards).
inline void text_below(const std::vector<Line>& lines, Puzzles& p) {
    long long prev = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (prev != 0 && p[i] == 0 && !lines[i].blank) p[i] = prev;
        prev = p[i];
    }
}

// 3. Text directly above joins (backwards).
inline void text_above(const std::vector<Line>& lines, Puzzles& p) {
    long long prev = 0;
    for (std::size_t i = lines.size(); i-- > 0;) {
        if (prev != 0 && p[i] == 0 && !lines[i].blank) p[i] = prev;
        prev = p[i];
    }
}

// 4. Every other line after the first group goes to the group above
// (forwards).
inline void fill_gaps(const std::vector<Line>& lines, Puzzles& p) {
    long long prev = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (prev != 0 && p[i] == 0) p[i] = prev;
        prev = p[i];
    }
}

// 5. Blank lines opening a group leave it (forwards).
inline void trim_leading_blanks(const std::vector<Line>& lines, Puzzles& p) {
    long long prev = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (p[i] != prev && p[i] != 0 && lines[i].blank) p[i] = 0;
        prev = p[i];
    }
}

// 6. Blank lines closing a group leave it (backwards).
inline void trim_trailing_blanks(const std::vector<Line>& lines, Puzzles& p) {
    long long prev = 0;
    for (std::size_t i = lines.size(); i-- > 0;) {
        if (p[i] != prev && p[i] != 0 && lines[i].blank) p[i] = 0;
        prev = p[i];
    }
}

using Pass = void (*)(const std::vector<Line>&, Puzzles&);

// The six passes in their order.
inline constexpr Pass kSix[] = {blank_above, text_below,          text_above,
                                fill_gaps,   trim_leading_blanks, trim_trailing_blanks};

// All of them, one after the other, with the walk of titles touching their
// maps where the text writes them so; returns whether it ran.
inline bool all(const std::vector<Line>& lines, Puzzles& p) {
    const bool titles = titles_touch_maps(lines);
    blank_above(lines, p);
    if (titles) titles_above_maps(lines, p);
    text_below(lines, p);
    text_above(lines, p);
    fill_gaps(lines, p);
    trim_leading_blanks(lines, p);
    trim_trailing_blanks(lines, p);
    return titles;
}

}  // namespace pass

// Returns whether the walk of titles touching their maps ran.
inline bool attach(const std::vector<Line>& lines, std::vector<long long>& p) {
    return pass::all(lines, p);
}

// Lines of the header, counted from line 0.
inline std::size_t header_lines(const std::vector<Line>& lines, std::vector<long long>& p,
                                long long puzzles) {
    std::size_t first = 0;
    while (first < lines.size() && p[first] == 0) ++first;
    if (first > 0) return first;
    // The first group starts on line 0: compare how many lines each puzzle
    // has above its map.
    std::vector<std::size_t> above(static_cast<std::size_t>(puzzles) + 1, 0);
    std::vector<bool> map_seen(above.size(), false);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (p[i] == 0) continue;
        const auto k = static_cast<std::size_t>(p[i]);
        if (lines[i].is_map()) map_seen[k] = true;
        if (!map_seen[k]) ++above[k];
    }
    std::map<std::size_t, long long> how_often;  // among puzzles 2 to n
    for (std::size_t k = 2; k < above.size(); ++k) ++how_often[above[k]];
    std::size_t usual = 0;
    long long best = -1;
    for (const auto& [count, times] : how_often) {  // ascending: the smaller wins a tie
        if (times > best) usual = count, best = times;
    }
    if (how_often.size() != 1 || above[1] <= usual) return 0;
    const std::size_t extra = above[1] - usual;
    for (std::size_t i = 0; i < extra; ++i) p[i] = 0;
    return extra;
}

inline Model analyse(std::string_view text) {
    Model model;
    model.lines = cut_lines(text);
    model.puzzle.assign(model.lines.size(), 0);
    for (std::size_t i = 0; i < model.lines.size(); ++i) {
        if (!model.lines[i].is_map()) continue;
        if (i == 0 || !model.lines[i - 1].is_map()) ++model.puzzles;
        model.puzzle[i] = model.puzzles;
    }
    if (model.puzzles == 0) return model;
    // A single map takes its title and notes as well, but the text is no
    // set: no header, and no rule said to be followed.
    const bool titles = attach(model.lines, model.puzzle);
    if (model.puzzles < 2) return model;
    model.titles_touch_maps = titles;
    const std::size_t lines = header_lines(model.lines, model.puzzle, model.puzzles);
    model.header_length = lines < model.lines.size() ? model.lines[lines].begin : text.size();
    return model;
}

// The files a split writes, by name: stem + "_" + the zero-padded number +
// ".xsb"; none for fewer than two puzzles.
inline std::map<std::string, std::string> files(std::string_view text, const Model& model,
                                                const std::string& stem) {
    std::map<std::string, std::string> result;
    if (model.puzzles < 2) return result;
    const std::size_t width = std::to_string(model.puzzles).size();
    for (long long k = 1; k <= model.puzzles; ++k) {
        std::string content(text.substr(0, model.header_length));
        for (std::size_t i = 0; i < model.lines.size(); ++i) {
            if (model.puzzle[i] != k) continue;
            content += text.substr(model.lines[i].begin, model.lines[i].end - model.lines[i].begin);
        }
        std::string number = std::to_string(k);
        number.insert(0, width - number.size(), '0');
        result[stem + "_" + number + ".xsb"] = content;
    }
    return result;
}

}  // namespace cratewise::reference
