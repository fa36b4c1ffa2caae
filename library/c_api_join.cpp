// SPDX-License-Identifier: MIT
// The C call that joins puzzle files into one set (join.h); no exception
// crosses it.
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cratewise/cratewise.h"
#include "join.h"

// Joins the caller's texts and copies the result out with a terminating NUL. The arrays are
// checked first, then each text is wrapped in a view, which copies no bytes, and join_texts builds
// the result in a local string. What allocates here stays inside the try, so running out of memory
// comes back as a status.
extern "C" cratewise_status cratewise_join(const char* const* texts, const size_t* lengths,
                                           size_t count, char* buffer, size_t capacity,
                                           size_t* length, size_t* refused_index) {
    if (!length || (!buffer && capacity > 0) || count == 0 || !texts || !lengths) {
        return CRATEWISE_ERROR_INVALID_ARGUMENT;
    }
    for (size_t k = 0; k < count; ++k) {
        // A null text is accepted only as an empty one, with length 0.
        if (!texts[k] && lengths[k] > 0) return CRATEWISE_ERROR_INVALID_ARGUMENT;
    }
    try {
        std::vector<std::string_view> views;
        views.reserve(count);
        for (size_t k = 0; k < count; ++k) {
            views.emplace_back(texts[k] ? texts[k] : "", lengths[k]);
        }
        std::string joined;
        size_t refused = 0;
        if (!cratewise::join_texts(views, joined, refused)) {
            // On a refusal only the index is reported, and only if asked for; length and buffer
            // stay untouched.
            if (refused_index) *refused_index = refused;
            return CRATEWISE_ERROR_CANNOT_JOIN;
        }
        *length = joined.size();
        // Equal is too small as well, as the NUL needs one byte more. The length is already stored
        // for a second call.
        if (capacity <= joined.size()) return CRATEWISE_ERROR_BUFFER_TOO_SMALL;
        if (!joined.empty()) std::memcpy(buffer, joined.data(), joined.size());
        buffer[joined.size()] = '\0';
        return CRATEWISE_OK;
    } catch (const std::bad_alloc&) {
        return CRATEWISE_ERROR_NO_MEMORY;
    } catch (const std::length_error&) {
        // Standard containers throw this when asked for more than max_size, as reserve does for a
        // huge count.
        return CRATEWISE_ERROR_NO_MEMORY;
    }
}
