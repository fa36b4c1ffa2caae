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

#include <array>
#include <cstdint>
#include <string_view>
#include <type_traits>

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

constexpr bool is_blank(char c) { return c == ' ' || c == '\t'; }

constexpr char folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Which bytes, in any case, are the first letter of a key of kKeys.
constexpr std::array<bool, 256> kKeyStarts = [] {
    std::array<bool, 256> starts{};
    for (const KeySpelling& spelling : kKeys) {
        const char first = folded(spelling.name[0]);
        starts[static_cast<unsigned char>(first)] = true;
        starts[static_cast<unsigned char>(first - 'a' + 'A')] = true;
    }
    return starts;
}();

bool starts_some_key(char c) { return kKeyStarts[static_cast<unsigned char>(c)]; }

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
    // Most lines of a part are solutions' moves, comments or titles: a
    // line whose first byte starts no key is none, whatever follows.
    if (start == line.body_end || !starts_some_key(data[start])) return item;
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

// The first line of each key of one puzzle, and its first line of text
// above the map, read in one walk over its lines: its title, its author and
// its variant's "Game:" are asked one after the other, and each would
// otherwise read the same lines again. The walk goes only as far as the
// questions asked so far need, so a key near the top costs no more than
// reading up to it did. Told apart by the collection's serial and the
// puzzle's start.
class KeyScan {
  public:
    // The scan of puzzle p, started afresh unless p is the last puzzle this
    // thread read.
    static KeyScan& of(const cratewise_collection& set, const PuzzleBounds& p) {
        thread_local KeyScan last;
        if (last.serial_ != set.serial || last.begin_ != p.begin) {
            last = KeyScan();
            last.serial_ = set.serial;
            last.begin_ = p.begin;
            last.at_ = p.begin;
        }
        return last;
    }

    // The puzzle's first line of key; false when it has none.
    bool first(const cratewise_collection& set, const PuzzleBounds& p, cratewise_key key,
               FoundKey& found) {
        const std::size_t k = static_cast<std::size_t>(key);
        while (!seen_[k] && read_on(set, p)) {
        }
        if (!seen_[k]) return false;
        found = first_[k];
        return true;
    }

    // The first line above the map that is no key line and taken by none,
    // with something left once trimmed as a title line is (see puzzle_title).
    bool text_line(const cratewise_collection& set, const PuzzleBounds& p, std::size_t& begin,
                   std::size_t& end) {
        while (!text_seen_ && at_ < p.map_begin && read_on(set, p)) {
        }
        if (!text_seen_) return false;
        begin = text_begin_, end = text_end_;
        return true;
    }

  private:
    // Reads the next item of the puzzle's lines, above the map and then
    // below it, and notes what it is the first of; false when none is left.
    bool read_on(const cratewise_collection& set, const PuzzleBounds& p) {
        if (at_ >= p.map_begin && at_ < p.map_end) at_ = p.map_end;
        if (at_ >= p.end) return false;
        const bool above = at_ < p.map_begin;
        const Item item = read_item(set.data, set.length, at_, above ? p.map_begin : p.end);
        if (item.key != 0) {
            const std::size_t k = static_cast<std::size_t>(item.key);
            if (!seen_[k]) {
                seen_[k] = true;
                first_[k] = {static_cast<cratewise_key>(item.key), at_, item.value_begin,
                             item.value_end};
            }
        } else if (above && !text_seen_) {
            const char* data = set.data;
            std::size_t first = skip_blanks(data, at_, item.body_end);
            if (first < item.body_end && data[first] == ';') {
                first = skip_blanks(data, first + 1, item.body_end);
            }
            const std::size_t last = trim_blanks(data, first, item.body_end);
            if (first != last) {
                text_seen_ = true;
                text_begin_ = first, text_end_ = last;
            }
        }
        at_ = item.next;
        return true;
    }

    static constexpr std::size_t kSlots = CRATEWISE_KEY_SOLUTION + 1;

    std::uint64_t serial_ = 0;  // 0: nothing kept (no collection has it)
    std::size_t begin_ = 0;
    std::size_t at_ = 0;  // the next line to read
    std::array<bool, kSlots> seen_{};
    std::array<FoundKey, kSlots> first_{};
    bool text_seen_ = false;
    std::size_t text_begin_ = 0, text_end_ = 0;
};
// Kept per thread, so nothing in it may need a destructor: the MinGW
// runtime can free a thread's storage before such destructors run.
static_assert(std::is_trivially_destructible_v<KeyScan>);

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
    // Read from where the caller says, so not the scan of the first lines.
    const auto read = [&](std::size_t from, std::size_t part_end) {
        while (from < part_end) {
            const Item item = read_item(set.data, set.length, from, part_end);
            if (item.key != 0) {
                found = {static_cast<cratewise_key>(item.key), from, item.value_begin,
                         item.value_end};
                return true;
            }
            from = item.next;
        }
        return false;
    };
    if (at < p.map_begin && read(at, p.map_begin)) return true;
    return read(at < p.map_end ? p.map_end : at, p.end);
}

bool find_key_line(const cratewise_collection& set, const PuzzleBounds& p, cratewise_key key,
                   FoundKey& found) {
    if (!key_name(key)) return false;
    return KeyScan::of(set, p).first(set, p, key, found);
}

bool puzzle_title(const cratewise_collection& set, const PuzzleBounds& p, std::size_t& begin,
                  std::size_t& end) {
    KeyScan& scan = KeyScan::of(set, p);
    FoundKey title;
    if (scan.first(set, p, CRATEWISE_KEY_TITLE, title)) {
        begin = title.value_begin, end = title.value_end;
        return true;
    }
    return scan.text_line(set, p, begin, end);
}

}  // namespace cratewise
