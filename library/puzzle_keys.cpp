// SPDX-License-Identifier: MIT
// Key lines, title and author, read from a puzzle's lines. The rules, as
// cratewise.h and cratewise(3) give them to programs:
//
// - A key line is one of the puzzle's own lines, above or below its map,
//   that starts, after spaces and tabs, with one of the keys of kKeys in
//   any ASCII case and a ":" directly after it. No blank may stand between
//   the key and its ":": "Title : x" is a line of text, as are "Titles: x"
//   and "Title x".
// - Its value is the rest of the line without the spaces and tabs around it.
// - "Comment:" with nothing after it opens a block: the lines below it are
//   its value as they stand, up to a line that starts, after spaces and
//   tabs, with "Comment-End:" or "Comment_End:" in any case, which closes
//   the block and belongs to it. A block left open ends with its part: one
//   opened above the map ends where the map begins, one below it where the
//   puzzle ends. A block never takes a map row.
// - "Solution:" takes with it the lines directly below that hold at least
//   one move character (lurdLURD, the digits, "()[]{}") and nothing but
//   spaces and tabs besides. Its value runs from the first to the last of
//   those bytes that are no blank, the line ends between included.
// - The lines a key line takes are its value, never key lines or titles.
// - The title is the value of the first "Title:" line, above or below the
//   map. Without one, it is the first line above the map that is no key
//   line and taken by none, without the spaces and tabs around it, one ";"
//   leading it and the spaces and tabs after that; a line with nothing left
//   then is passed over. Without such a line there is no title.
// - The author is the value of the first "Author:" line.
//
// Bytes are compared as they are, only A to Z folded to a to z: nothing is
// decoded, and a byte above 0x7F is never taken for a letter.
#include "puzzle_keys.h"

#include <string_view>

#include "line_cut.h"

namespace cratewise {

namespace {

struct KeySpelling {
    cratewise_key key;
    std::string_view name;
};

constexpr KeySpelling kKeys[] = {
    {CRATEWISE_KEY_TITLE, "Title"},
    {CRATEWISE_KEY_AUTHOR, "Author"},
    {CRATEWISE_KEY_COLLECTION, "Collection"},
    {CRATEWISE_KEY_COMMENT, "Comment"},
    {CRATEWISE_KEY_DATE, "Date"},
    {CRATEWISE_KEY_DATE_CREATED, "Date Created"},
    {CRATEWISE_KEY_DATE_OF_LAST_CHANGE, "Date of Last Change"},
    {CRATEWISE_KEY_DIFFICULTY, "Difficulty"},
    {CRATEWISE_KEY_EMAIL, "Email"},
    {CRATEWISE_KEY_GAME, "Game"},
    {CRATEWISE_KEY_ID, "ID"},
    {CRATEWISE_KEY_SOLUTION, "Solution"},
};

bool is_blank(char c) { return c == ' ' || c == '\t'; }

char folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_move(char c) {
    return std::string_view("lurdLURD0123456789()[]{}").find(c) != std::string_view::npos;
}

std::size_t skip_blanks(const char* data, std::size_t at, std::size_t end) {
    while (at < end && is_blank(data[at])) ++at;
    return at;
}

std::size_t trim_blanks(const char* data, std::size_t begin, std::size_t end) {
    while (end > begin && is_blank(data[end - 1])) --end;
    return end;
}

// True when [at, end) starts with word in any case and a ":"; *after is
// then the byte past the ":".
bool starts_with_key(const char* data, std::size_t at, std::size_t end, std::string_view word,
                     std::size_t& after) {
    if (end - at <= word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (folded(data[at + i]) != folded(word[i])) return false;
    }
    if (data[at + word.size()] != ':') return false;
    after = at + word.size() + 1;
    return true;
}

bool is_comment_end(const char* data, std::size_t begin, std::size_t body_end) {
    const std::size_t at = skip_blanks(data, begin, body_end);
    std::size_t after = 0;
    return starts_with_key(data, at, body_end, "Comment-End", after) ||
           starts_with_key(data, at, body_end, "Comment_End", after);
}

// A line a Solution goes on into.
bool is_move_line(const char* data, std::size_t begin, std::size_t body_end) {
    bool moves = false;
    for (std::size_t i = begin; i < body_end; ++i) {
        if (is_blank(data[i])) continue;
        if (!is_move(data[i])) return false;
        moves = true;
    }
    return moves;
}

// One line of a part as the rules read it: a key line with the lines it
// takes, or a line that is none (key 0).
struct Item {
    int key = 0;
    std::size_t body_end = 0;  // of the line itself
    std::size_t value_begin = 0, value_end = 0;
    std::size_t next = 0;  // the line to read after it and what it takes
};

Item read_item(const char* data, std::size_t length, std::size_t at, std::size_t part_end) {
    const LineSpan line = line_at(data, length, at);
    Item item;
    item.body_end = line.body_end;
    item.next = line.end;
    const std::size_t start = skip_blanks(data, at, line.body_end);
    std::size_t after = 0;
    for (const KeySpelling& spelling : kKeys) {
        if (starts_with_key(data, start, line.body_end, spelling.name, after)) {
            item.key = spelling.key;
            break;
        }
    }
    if (item.key == 0) return item;
    item.value_begin = skip_blanks(data, after, line.body_end);
    item.value_end = trim_blanks(data, item.value_begin, line.body_end);
    if (item.key == CRATEWISE_KEY_COMMENT && item.value_begin == item.value_end) {
        // A block: its value is its lines as they stand.
        item.value_begin = item.value_end = line.end;
        for (std::size_t inner = line.end; inner < part_end;) {
            const LineSpan span = line_at(data, length, inner);
            if (is_comment_end(data, inner, span.body_end)) {
                item.next = span.end;
                return item;
            }
            item.value_end = span.body_end;
            inner = item.next = span.end;
        }
        item.next = part_end;
    } else if (item.key == CRATEWISE_KEY_SOLUTION) {
        bool empty = item.value_begin == item.value_end;
        while (item.next < part_end) {
            const LineSpan span = line_at(data, length, item.next);
            if (!is_move_line(data, item.next, span.body_end)) break;
            if (empty) item.value_begin = skip_blanks(data, item.next, span.body_end);
            empty = false;
            item.value_end = trim_blanks(data, item.next, span.body_end);
            item.next = span.end;
        }
    }
    return item;
}

// Reads the puzzle's lines from at, a line start inside it, above the map
// and then below it, and hands each item to visit with the line it starts
// on, until visit returns true. Only the part above the map when
// above_only. True when visit stopped the walk.
template <class Visit>
bool walk(const cratewise_collection& set, const PuzzleBounds& p, std::size_t at, bool above_only,
          Visit visit) {
    auto read = [&](std::size_t from, std::size_t part_end) {
        while (from < part_end) {
            const Item item = read_item(set.data, set.length, from, part_end);
            if (visit(item, from)) return true;
            from = item.next;
        }
        return false;
    };
    if (at < p.map_begin && read(at, p.map_begin)) return true;
    if (above_only) return false;
    return read(at < p.map_end ? p.map_end : at, p.end);
}

bool first_of(const cratewise_collection& set, const PuzzleBounds& p, std::size_t at, int wanted,
              FoundKey& found) {
    return walk(set, p, at, false, [&](const Item& item, std::size_t line) {
        if (item.key == 0 || (wanted != 0 && item.key != wanted)) return false;
        found = {static_cast<cratewise_key>(item.key), line, item.value_begin, item.value_end};
        return true;
    });
}

}  // namespace

const char* key_name(cratewise_key key) {
    for (const KeySpelling& spelling : kKeys) {
        if (spelling.key == key) return spelling.name.data();
    }
    return nullptr;
}

bool next_key_line(const cratewise_collection& set, const PuzzleBounds& p, std::size_t position,
                   FoundKey& found) {
    if (position >= p.end) return false;
    std::size_t at = p.begin;
    if (position > p.begin) {
        at = starts_line(set.data, set.length, position)
                 ? position
                 : line_at(set.data, set.length, position).end;
    }
    return first_of(set, p, at, 0, found);
}

bool find_key_line(const cratewise_collection& set, const PuzzleBounds& p, cratewise_key key,
                   FoundKey& found) {
    if (!key_name(key)) return false;
    return first_of(set, p, p.begin, key, found);
}

bool puzzle_title(const cratewise_collection& set, const PuzzleBounds& p, std::size_t& begin,
                  std::size_t& end) {
    FoundKey title;
    if (find_key_line(set, p, CRATEWISE_KEY_TITLE, title)) {
        begin = title.value_begin, end = title.value_end;
        return true;
    }
    const char* data = set.data;
    return walk(set, p, p.begin, true, [&](const Item& item, std::size_t line) {
        if (item.key != 0) return false;
        std::size_t first = skip_blanks(data, line, item.body_end);
        if (first < item.body_end && data[first] == ';') {
            first = skip_blanks(data, first + 1, item.body_end);
        }
        const std::size_t last = trim_blanks(data, first, item.body_end);
        if (first == last) return false;
        begin = first, end = last;
        return true;
    });
}

}  // namespace cratewise
