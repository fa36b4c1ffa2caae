// SPDX-License-Identifier: MIT
#include "text_fields.h"

namespace cratewise {

namespace {

bool needs_tsv_escape(char byte) {
    return byte == '\t' || byte == '\\' || byte == '\r' || byte == '\n';
}

}  // namespace

void append_tsv_field(std::string& out, std::string_view bytes) {
    // Most fields hold none of the four, so runs between them go in whole.
    const char* const data = bytes.data();
    const std::size_t size = bytes.size();
    for (std::size_t at = 0; at < size;) {
        std::size_t special = at;
        while (special < size && !needs_tsv_escape(data[special])) ++special;
        out.append(data + at, special - at);
        if (special == size) return;
        switch (data[special]) {
            case '\t': out += "\\t"; break;
            case '\\': out += "\\\\"; break;
            case '\r': out += "\\r"; break;
            default: out += "\\n"; break;
        }
        at = special + 1;
    }
}

void append_c_escaped(std::string& out, std::string_view bytes) {
    for (const char byte : bytes) {
        const unsigned char value = static_cast<unsigned char>(byte);
        switch (byte) {
            case '"': out += "\\\""; continue;
            case '\\': out += "\\\\"; continue;
            case '\a': out += "\\a"; continue;
            case '\b': out += "\\b"; continue;
            case '\t': out += "\\t"; continue;
            case '\n': out += "\\n"; continue;
            case '\v': out += "\\v"; continue;
            case '\f': out += "\\f"; continue;
            case '\r': out += "\\r"; continue;
            default: break;
        }
        if (value < 0x20 || value == 0x7F) {
            // Always three digits, so that a digit after it is not read as
            // part of the escape.
            out += '\\';
            out += static_cast<char>('0' + (value >> 6));
            out += static_cast<char>('0' + ((value >> 3) & 7));
            out += static_cast<char>('0' + (value & 7));
        } else {
            out += byte;
        }
    }
}

}  // namespace cratewise
