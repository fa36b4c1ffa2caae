// SPDX-License-Identifier: MIT
// Sizes of the analysis's buffers, computed so that they never wrap. Where
// size_t has 32 bits a text of a few hundred megabytes already has more
// line entries than one allocation can hold; such a size must be refused as
// memory that ran out, never wrapped into a small buffer that is then
// overrun.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

namespace cratewise {

// The bytes of `items` items of `item_size` bytes each. `bytes` is the exact
// product whenever it fits in 64 bits (the size a message should name) and
// the largest 64-bit value otherwise. True when the product also fits in a
// size_t, which is what an allocation can be asked for.
inline bool array_bytes(std::uint64_t items, std::size_t item_size, std::uint64_t& bytes) {
    if (__builtin_mul_overflow(items, std::uint64_t{item_size}, &bytes)) {
        bytes = std::numeric_limits<std::uint64_t>::max();
        return false;
    }
    return bytes <= std::numeric_limits<std::size_t>::max();
}

}  // namespace cratewise
