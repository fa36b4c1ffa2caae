// SPDX-License-Identifier: MIT
// A second, deliberately plain reading of what a puzzle says in its key
// lines, its title and its author, written from the rules and not from the
// library: each line is copied into a lower-case string and compared with
// whole words, a block is found by looking ahead for its end line, and a
// value is the span of its bytes that are no blank. It knows nothing of the
// library's walk, so a fault there cannot hide in both.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace cratewise::reference {

// One line of a part: where it starts and where the next line starts.
struct PartLine {
    std::size_t begin = 0;
    std::size_t end = 0;
};

struct SaidKey {
    int key = 0;  // the cratewise_key number
    std::size_t line = 0;
    std::size_t value_begin = 0, value_end = 0;
    bool operator==(const SaidKey&) const = default;
};

struct Said {
    std::vector<SaidKey> keys;
    std::optional<std::pair<std::size_t, std::size_t>> title, author;
};

// Set by the fuzz gate's own test: the model then takes "Author:" for no
// key, so that every comparison of keys against it must fail.
inline bool g_break_keys = false;

// The keys in the order of their numbers, 1 to 12, lower case, each with
// its ":".
inline const std::vector<std::string>& key_words() {
    static const std::vector<std::string> words = {
        "title:", "author:", "collection:", "comment:", "date:", "date created:",
        "date of last change:", "difficulty:", "email:", "game:", "id:", "solution:"};
    return words;
}

inline std::string lower_case(std::string_view bytes) {
    std::string lower(bytes);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return lower;
}

inline bool blank_byte(char c) { return c == ' ' || c == '\t'; }

// The line's bytes, without its line end.
inline std::string_view body_of(std::string_view text, const PartLine& line) {
    std::string_view body = text.substr(line.begin, line.end - line.begin);
    while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.remove_suffix(1);
    return body;
}

// The key a line starts with, and the offset in it past its ":"; 0 for none.
inline int key_of(std::string_view body, std::size_t& after) {
    std::size_t first = 0;
    while (first < body.size() && blank_byte(body[first])) ++first;
    // The longest key and its ":" are 20 bytes.
    const std::string rest = lower_case(body.substr(first, 32));
    for (std::size_t k = 0; k < key_words().size(); ++k) {
        const std::string& word = key_words()[k];
        if (g_break_keys && k == 1) continue;
        if (rest.compare(0, word.size(), word) == 0) {
            after = first + word.size();
            return static_cast<int>(k + 1);
        }
    }
    return 0;
}

inline bool ends_comment(std::string_view body) {
    std::size_t first = 0;
    while (first < body.size() && blank_byte(body[first])) ++first;
    const std::string rest = lower_case(body.substr(first, 32));
    return rest.rfind("comment-end:", 0) == 0 || rest.rfind("comment_end:", 0) == 0;
}

inline bool moves_only(std::string_view body) {
    const std::string_view moves = "lurdLURD0123456789()[]{}";
    bool any = false;
    for (char c : body) {
        if (moves.find(c) != std::string_view::npos) {
            any = true;
        } else if (!blank_byte(c)) {
            return false;
        }
    }
    return any;
}

// The span of the bytes that are no blank in the given pieces (offset,
// bytes); where is the empty span's place when every byte is blank.
inline std::pair<std::size_t, std::size_t> non_blank_span(
    const std::vector<std::pair<std::size_t, std::string_view>>& pieces, std::size_t where) {
    std::optional<std::size_t> first;
    std::size_t last = 0;
    for (const auto& [offset, bytes] : pieces) {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (blank_byte(bytes[i])) continue;
            if (!first) first = offset + i;
            last = offset + i + 1;
        }
    }
    if (!first) return {where, where};
    return {*first, last};
}

// Reads one part's lines; the lines that are no key line and taken by none
// go to plain.
inline void read_part(std::string_view text, const std::vector<PartLine>& lines,
                      std::vector<SaidKey>& keys, std::vector<std::size_t>* plain) {
    std::size_t i = 0;
    while (i < lines.size()) {
        const std::string_view body = body_of(text, lines[i]);
        std::size_t after = 0;
        const int key = key_of(body, after);
        if (key == 0) {
            if (plain) plain->push_back(i);
            ++i;
            continue;
        }
        SaidKey said{key, lines[i].begin, 0, 0};
        const std::size_t body_end = lines[i].begin + body.size();
        const auto own = non_blank_span({{lines[i].begin + after, body.substr(after)}}, body_end);
        std::size_t next = i + 1;
        if (key == 4 && own.first == own.second) {  // a Comment block
            std::size_t close = i + 1;
            while (close < lines.size() && !ends_comment(body_of(text, lines[close]))) ++close;
            if (close == i + 1) {
                said.value_begin = said.value_end = lines[i].end;
            } else {
                said.value_begin = lines[i + 1].begin;
                said.value_end = lines[close - 1].begin + body_of(text, lines[close - 1]).size();
            }
            next = close < lines.size() ? close + 1 : lines.size();
        } else if (key == 12) {  // a Solution, with the move lines below it
            std::vector<std::pair<std::size_t, std::string_view>> pieces = {
                {lines[i].begin + after, body.substr(after)}};
            while (next < lines.size() && moves_only(body_of(text, lines[next]))) {
                pieces.push_back({lines[next].begin, body_of(text, lines[next])});
                ++next;
            }
            std::tie(said.value_begin, said.value_end) = non_blank_span(pieces, body_end);
        } else {
            std::tie(said.value_begin, said.value_end) = own;
        }
        keys.push_back(said);
        i = next;
    }
}

inline Said read_puzzle(std::string_view text, const std::vector<PartLine>& above,
                        const std::vector<PartLine>& below) {
    Said said;
    std::vector<std::size_t> plain_above;
    read_part(text, above, said.keys, &plain_above);
    read_part(text, below, said.keys, nullptr);
    for (const SaidKey& key : said.keys) {
        if (key.key == 1 && !said.title) said.title = {key.value_begin, key.value_end};
        if (key.key == 2 && !said.author) said.author = {key.value_begin, key.value_end};
    }
    for (std::size_t i = 0; i < plain_above.size() && !said.title; ++i) {
        const PartLine& line = above[plain_above[i]];
        std::string_view body = body_of(text, line);
        std::size_t skipped = 0;
        while (skipped < body.size() && blank_byte(body[skipped])) ++skipped;
        if (skipped < body.size() && body[skipped] == ';') ++skipped;
        const auto span = non_blank_span({{line.begin + skipped, body.substr(skipped)}}, 0);
        if (span.first != span.second) said.title = span;
    }
    return said;
}

}  // namespace cratewise::reference
