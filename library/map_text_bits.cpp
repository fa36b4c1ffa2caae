// SPDX-License-Identifier: MIT
// The sorter the collection's scan path names, and the 16-byte form for the
// baseline instruction set.
#define CRATEWISE_MAP_TEXT_SORTER map_text_bits_16
#include "map_text_sort16.h"

namespace cratewise {

bool map_text_bits(const char* map, std::size_t size, const char* text_end, MapTextBits& bits,
                   ScanPath path) {
    switch (path) {
        case ScanPath::avx2:
#if defined(CRATEWISE_MAP_TEXT_HAS_AVX2)
            return map_text_bits_avx2(map, size, text_end, bits);
#else
            break;
#endif
        case ScanPath::scalar:
#if defined(__SSE2__)
            return map_text_bits_plain(map, size, text_end, bits);
#else
            break;  // the 16-byte form is byte by byte already
#endif
        case ScanPath::sse2:
            break;
    }
    return map_text_bits_16(map, size, text_end, bits);
}

}  // namespace cratewise
