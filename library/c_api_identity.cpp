// SPDX-License-Identifier: MIT
// The C calls of a level's canonical text and identity. Each is worked out
// when asked (puzzle_identity.h); no exception crosses them.
#include <cstdint>
#include <cstring>

#include "collection_object.h"
#include "cratewise/cratewise.h"
#include "puzzle_identity.h"

namespace {

// Two C calls that check their arguments, have the C++ side work out a puzzle's canonical text or
// its identity, and pass the status back unchanged when it is not OK. Both ask in_range first, so
// k counts from 0, and a null collection or one without puzzles is refused before anything is
// indexed.
bool in_range(const cratewise_collection* collection, size_t k) {
    return collection && k < collection->puzzles.size();
}

}  // namespace

extern "C" cratewise_status cratewise_puzzle_canonical(const cratewise_collection* collection,
                                                       size_t k, char* buffer, size_t capacity,
                                                       size_t* length) {
    if (!in_range(collection, k) || !length || (!buffer && capacity > 0)) {
        return CRATEWISE_ERROR_INVALID_ARGUMENT;
    }
    cratewise::CanonicalText canonical;
    const cratewise_status status = cratewise::canonical_text(*collection, k, canonical);
    if (status != CRATEWISE_OK) return status;
    *length = canonical.text.size();
    // The terminating NUL needs a byte of its own: a text of 20 bytes takes a capacity of 21. The
    // length is already stored, so a call with a null buffer and capacity 0 measures the text.
    // Past this line capacity is at least 1, hence buffer is not null.
    if (capacity <= canonical.text.size()) return CRATEWISE_ERROR_BUFFER_TOO_SMALL;
    if (!canonical.text.empty()) std::memcpy(buffer, canonical.text.data(), canonical.text.size());
    buffer[canonical.text.size()] = '\0';
    return CRATEWISE_OK;
}

extern "C" cratewise_status cratewise_puzzle_identity(const cratewise_collection* collection,
                                                      size_t k, uint64_t* identity,
                                                      int* as_it_stands) {
    if (!in_range(collection, k) || !identity) return CRATEWISE_ERROR_INVALID_ARGUMENT;
    bool stands = false;
    const cratewise_status status = cratewise::puzzle_identity(*collection, k, *identity, stands);
    if (status != CRATEWISE_OK) return status;
    // The flag is optional, unlike identity, and is written only on success.
    if (as_it_stands) *as_it_stands = stands ? 1 : 0;
    return CRATEWISE_OK;
}
