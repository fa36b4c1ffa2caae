// SPDX-License-Identifier: MIT
// What each of the 256 byte values means to line classification, looked up
// once per byte so that the walk over a large text stays a single table read.
#pragma once

#include <array>
#include <cstdint>

namespace cratewise {

enum ByteClass : std::uint8_t {
    kTerminator = 1 << 0,   // CR or LF
    kVisible = 1 << 1,      // 0x21 to 0xFF: a byte that keeps a line from being blank
    kMapChar = 1 << 2,      // one of "# .$*@+" or NUL
    kWideMapChar = 1 << 3,  // a map character, or "-" / "_" written as floor
    kWall = 1 << 4,         // "#": a row using "-" or "_" as floor must hold one
};

constexpr std::array<std::uint8_t, 256> make_byte_classes() {
    std::array<std::uint8_t, 256> classes{};
    // Bytes above 0x7F are visible too: titles written in UTF-8 or a legacy
    // code page hold nothing else, and must not be taken for blank lines.
    for (int b = 0x21; b <= 0xFF; ++b) classes[b] |= kVisible;
    for (unsigned char b : {'\r', '\n'}) classes[b] |= kTerminator;
    for (unsigned char b : {'#', ' ', '.', '$', '*', '@', '+', '\0'}) {
        classes[b] |= kMapChar | kWideMapChar;
    }
    classes['-'] |= kWideMapChar;
    classes['_'] |= kWideMapChar;
    classes['#'] |= kWall;
    return classes;
}

inline constexpr std::array<std::uint8_t, 256> kByteClasses = make_byte_classes();

}  // namespace cratewise
