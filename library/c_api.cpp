// SPDX-License-Identifier: MIT
// The C interface over find_puzzles: no exception crosses it, and the
// puzzles array is the library's own allocation.
#include <cstdint>
#include <cstdlib>
#include <new>

#include "cratewise/collection.h"
#include "cratewise/cratewise.h"

namespace {

cratewise_range c_range(const cratewise::ByteRange& range) { return {range.begin, range.end}; }

void set_empty(cratewise_layout* layout) {
    layout->splits = 0;
    layout->header = {0, 0};
    layout->puzzle_count = 0;
    layout->puzzles = nullptr;
    layout->titles_touch_maps = 0;
}

}  // namespace

extern "C" int cratewise_find_puzzles(const char* data, size_t length, cratewise_layout* layout) {
    return cratewise_find_puzzles_with(data, length, 0, layout, nullptr);
}

extern "C" int cratewise_find_puzzles_with(const char* data, size_t length, unsigned flags,
                                           cratewise_layout* layout, uint64_t* requested_bytes) {
    if (!layout) return CRATEWISE_ERROR_INVALID_ARGUMENT;
    set_empty(layout);
    if (!data && length > 0) return CRATEWISE_ERROR_INVALID_ARGUMENT;
    auto no_memory = [requested_bytes](std::uint64_t bytes) {
        if (requested_bytes) *requested_bytes = bytes;
        return CRATEWISE_ERROR_NO_MEMORY;
    };
    try {
        cratewise::FindOptions options;
        options.keep_puzzles_without_header = (flags & CRATEWISE_KEEP_PUZZLES_WITHOUT_HEADER) != 0;
        const cratewise::CollectionLayout found =
            cratewise::find_puzzles(data ? data : "", length, options);
        cratewise_puzzle* puzzles = nullptr;
        if (!found.puzzles.empty()) {
            // No larger than the layouts the library already holds, so it cannot wrap.
            const std::size_t bytes = found.puzzles.size() * sizeof(cratewise_puzzle);
            puzzles = static_cast<cratewise_puzzle*>(std::malloc(bytes));
            if (!puzzles) return no_memory(bytes);
        }
        for (std::size_t k = 0; k < found.puzzles.size(); ++k) {
            const cratewise::PuzzleLayout& puzzle = found.puzzles[k];
            puzzles[k] = {c_range(puzzle.whole), c_range(puzzle.above_map), c_range(puzzle.map),
                          c_range(puzzle.below_map)};
        }
        layout->splits = found.splits ? 1 : 0;
        layout->header = c_range(found.header);
        layout->puzzle_count = found.puzzles.size();
        layout->puzzles = puzzles;
        layout->titles_touch_maps = found.titles_touch_maps ? 1 : 0;
        return found.header_search_failed ? CRATEWISE_HEADER_SEARCH_FAILED : CRATEWISE_OK;
    } catch (const cratewise::OutOfMemory& failure) {
        return no_memory(failure.requested_bytes());
    } catch (const std::bad_alloc&) {
        return no_memory(0);
    }
}

extern "C" void cratewise_free_layout(cratewise_layout* layout) {
    if (!layout) return;
    std::free(layout->puzzles);
    set_empty(layout);
}

extern "C" int cratewise_puzzle_file_name(const char* input_name, const char* extension, uint64_t k,
                                          uint64_t n, char* buffer, size_t capacity,
                                          size_t* length) {
    if (!input_name || !extension || !length || (!buffer && capacity > 0) || k < 1 || k > n) {
        return CRATEWISE_ERROR_INVALID_ARGUMENT;
    }
    *length = cratewise::puzzle_file_name(input_name, extension, k, n, buffer, capacity);
    return capacity > *length ? CRATEWISE_OK : CRATEWISE_ERROR_BUFFER_TOO_SMALL;
}

extern "C" const char* cratewise_error_message(int status) {
    // Programs may compare or log these texts, so they never change.
    switch (status) {
        case CRATEWISE_OK:
            return "no error";
        case CRATEWISE_ERROR_NO_MEMORY:
            return "out of memory";
        case CRATEWISE_ERROR_INVALID_ARGUMENT:
            return "invalid argument";
        case CRATEWISE_ERROR_BUFFER_TOO_SMALL:
            return "buffer too small";
        case CRATEWISE_HEADER_SEARCH_FAILED:
            return "header search ran out of memory";
    }
    return "unknown error";
}

extern "C" const char* cratewise_simd_path(void) { return cratewise::simd_path(); }

extern "C" int cratewise_simd_request(void) {
    switch (cratewise::simd_request()) {
        case cratewise::SimdRequest::honoured:
            return CRATEWISE_SIMD_HONOURED;
        case cratewise::SimdRequest::unknown:
            return CRATEWISE_SIMD_UNKNOWN;
        case cratewise::SimdRequest::unavailable:
            return CRATEWISE_SIMD_UNAVAILABLE;
        case cratewise::SimdRequest::unset:
            break;
    }
    return CRATEWISE_SIMD_UNSET;
}

extern "C" const char* cratewise_version(void) { return cratewise::version(); }

extern "C" unsigned cratewise_version_number(void) { return CRATEWISE_VERSION_NUMBER; }
