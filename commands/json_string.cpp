// SPDX-License-Identifier: MIT
#include "json_string.h"

#include <cstddef>

namespace cratewise {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence of two or more bytes that starts
// at `at`, or 0. Valid as Python's decoder takes it (RFC 3629): no overlong
// form, no surrogate, nothing above U+10FFFF; so whatever it copies,
// Python decodes to the same character.
std::size_t multibyte_length(std::string_view bytes, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
    const std::size_t left = bytes.size() - at;
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char second_low = 0x80, second_high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) second_low = 0xA0;   // overlong below U+0800
        if (lead == 0xED) second_high = 0x9F;  // the surrogates U+D800..U+DFFF
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) second_low = 0x90;   // overlong below U+10000
        if (lead == 0xF4) second_high = 0x8F;  // above U+10FFFF
    } else {
        return 0;
    }
    if (left < length) return 0;
    if (byte(1) < second_low || byte(1) > second_high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (!is_continuation(byte(i))) return 0;
    }
    return length;
}

bool is_plain_ascii(char byte) {
    return byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\';
}

void append_unicode_escape(std::string& out, unsigned int code) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHexDigits[(code >> shift) & 15];
}

}  // namespace

void append_json_string(std::string& out, std::string_view bytes) {
    out += '"';
    for (std::size_t at = 0; at < bytes.size();) {
        // Printable ASCII other than the two escaped goes in whole runs.
        std::size_t plain_end = at;
        while (plain_end < bytes.size() && is_plain_ascii(bytes[plain_end])) ++plain_end;
        if (plain_end > at) {
            out.append(bytes.substr(at, plain_end - at));
            at = plain_end;
            continue;
        }
        const unsigned char byte = static_cast<unsigned char>(bytes[at]);
        if (byte >= 0x80) {
            if (const std::size_t length = multibyte_length(bytes, at)) {
                out.append(bytes.substr(at, length));
                at += length;
            } else {
                append_unicode_escape(out, 0xDC00 + byte);
                ++at;
            }
            continue;
        }
        switch (byte) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (byte < 0x20) {
                    append_unicode_escape(out, byte);
                } else {
                    out += static_cast<char>(byte);
                }
        }
        ++at;
    }
    out += '"';
}

}  // namespace cratewise
