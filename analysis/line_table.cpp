#include "analysis/line_table.h"

#include "analysis/byte_classes.h"

namespace cratewise {

std::size_t count_lines(const char* data, std::size_t length) {
    if (length == 0) return 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    // Every LF ends a line, and so does every CR that is not the first half
    // of a CR LF pair. Written branch-free so the compiler can vectorise it.
    std::size_t lines = 0;
    for (std::size_t i = 0; i + 1 < length; ++i) {
        lines += (bytes[i] == '\n');
        lines += (bytes[i] == '\r') & (bytes[i + 1] != '\n');
    }
    // The last byte either terminates the last line or belongs to an
    // unterminated last line: one line either way.
    return lines + 1;
}

void classify_lines(LineEntry* table, std::size_t count, const char* data, std::size_t length) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    std::size_t pos = 0;
    for (std::size_t i = 0; i < count; ++i) {
        LineEntry& line = table[i];
        line.start = pos;
        unsigned all = kMapChar | kWideMapChar;  // classes every byte has
        unsigned any = 0;                        // classes some byte has
        if (pos < length && bytes[pos] == ';') {
            // A ';' in column one marks a comment: it is not a map character,
            // but on its own it does not make the line a text line.
            all = 0;
            ++pos;
        }
        while (pos < length) {
            const unsigned c = kByteClasses[bytes[pos]];
            if (c & kTerminator) break;
            all &= c;
            any |= c;
            ++pos;
        }
        line.is_blank = (any & kVisible) == 0;
        line.is_map_chars = (all & kMapChar) || ((all & kWideMapChar) && (any & kWall));
        if (pos < length) {
            const bool crlf = bytes[pos] == '\r' && pos + 1 < length && bytes[pos + 1] == '\n';
            pos += crlf ? 2 : 1;
        }
    }
}

PuzzleNumber number_puzzles(LineEntry* table, std::size_t count) {
    PuzzleNumber n = 0;
    bool in_block = false;
    for (std::size_t i = 0; i < count; ++i) {
        if (is_map_line(table[i])) {
            if (!in_block) ++n;
            in_block = true;
            table[i].puzzle = n;
        } else {
            in_block = false;
            table[i].puzzle = 0;
        }
    }
    return n;
}

}  // namespace cratewise
