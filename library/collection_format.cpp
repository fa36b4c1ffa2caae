// SPDX-License-Identifier: MIT
#include "collection_format.h"

#include <cstring>
#include <string_view>

#include "line_cut.h"

namespace cratewise {

namespace {

// Tells which form a text was written in, trying the cheapest sign first: an XML opening, then
// run-length rows, and plain text when neither is found. Without a map any line may decide; with
// one, only the two lines touching it are tested.
bool starts_as_xml(const char* data, std::size_t length) {
    std::string_view text(data, length);
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    // An empty or blank text has no first character to look at.
    if (first == std::string_view::npos) return false;
    text.remove_prefix(first);
    return text.starts_with("<?xml") || text.starts_with("<SokobanLevels");
}

// What a count may stand before: a cell, a floor, or a letter for the
// player or a box.
bool repeatable(char c) { return c != '\0' && std::strchr("#@+$*.-_pPbB", c) != nullptr; }

// In "3#2-#" the 3 stands before a cell, so count and wall are both set and the line passes. In
// "#1" the digit ends the line and counts nothing, so it fails.
bool is_run_length_row(std::string_view line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    bool wall = false, bar = false, count = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c >= '0' && c <= '9') {
            // Only the last digit of a number can pass here: in "12#" the 1 is followed by a
            // digit, the 2 by a wall.
            if (i + 1 < line.size() && repeatable(line[i + 1])) count = true;
        } else if (c == '|') {
            bar = true;
        } else if (c == '#') {
            wall = true;
        } else if (c != ' ' && !repeatable(c)) {
            return false;
        }
    }
    return wall && (bar || count);
}

}  // namespace

cratewise_format collection_format(const char* data, std::size_t length, std::size_t map_begin,
                                   std::size_t map_end) {
    if (starts_as_xml(data, length)) return CRATEWISE_FORMAT_XML;
    const bool has_map = map_begin < map_end;
    auto run_length_row_at = [data, length](std::size_t line) {
        const LineSpan span = line_at(data, length, line);
        return is_run_length_row(std::string_view(data + line, span.body_end - line));
    };
    std::size_t above = length;  // the line directly above the map, when there is one
    for (std::size_t line = 0; line < length;) {
        const std::size_t next = line_at(data, length, line).end;
        if (has_map) {
            // With a map the loop only looks for the line that ends where the map begins: with
            // lines at 0, 12 and 20 and map_begin 20, above becomes 12. A map at offset 0 leaves
            // above at length, meaning none.
            if (line >= map_begin) break;
            if (next == map_begin) above = line;
        } else if (run_length_row_at(line)) {
            return CRATEWISE_FORMAT_RUN_LENGTH;
        }
        line = next;
    }
    // The line below starts at map_end itself; when that equals length, the map ends the text.
    if (has_map && ((above < length && run_length_row_at(above)) ||
                    (map_end < length && run_length_row_at(map_end)))) {
        return CRATEWISE_FORMAT_RUN_LENGTH;
    }
    return CRATEWISE_FORMAT_TEXT;
}

}  // namespace cratewise
