// SPDX-License-Identifier: MIT
// The C interface: the only calls the library exports. No exception crosses
// it; every fact is read from the collection made once.
#include "cratewise/cratewise.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#include "byte_classes.h"
#include "collection_object.h"
#include "file_names.h"
#include "line_cut.h"
#include "map_facts.h"
#include "memory_error.h"
#include "puzzle_keys.h"
#include "scan_paths.h"

namespace {

using cratewise::ScanPath;

// The library's path for a path number; false for a number that is none.
bool path_of(cratewise_scan_path number, ScanPath& path) {
    // The switch has no default, so a number outside the enum, which a C caller can pass, drops to
    // the final return with path left unset. Callers may read path only after a true result.
    switch (number) {
        case CRATEWISE_SCAN_BEST:
            // The best path is turned into a concrete one here, so code behind this function never
            // has to handle CRATEWISE_SCAN_BEST as a case of its own.
            path = cratewise::best_scan_path();
            return true;
        case CRATEWISE_SCAN_SCALAR:
            path = ScanPath::scalar;
            return true;
        case CRATEWISE_SCAN_SSE2:
            path = ScanPath::sse2;
            return true;
        case CRATEWISE_SCAN_AVX2:
            path = ScanPath::avx2;
            return true;
    }
    return false;
}

// Puzzles are counted from 0. A null collection and a k past the end both give null, which each
// caller turns into its own failure value: SIZE_MAX, -1 or an error status. The pointer leads into
// the collection's own list, so it must not outlive the collection.
const cratewise::PuzzleBounds* puzzle(const cratewise_collection* collection, size_t k) {
    if (!collection || k >= collection->puzzles.size()) return nullptr;
    return &collection->puzzles[k];
}

// Where part of the puzzle begins and ends.
bool part_bounds(const cratewise::PuzzleBounds& p, cratewise_part part, size_t& begin,
                 size_t& end) {
    // The three smaller parts lie end to end and share their borders, each end being one past the
    // last byte. With begin 10, map_begin 20, map_end 50 and end 60 they are 10 to 20, 20 to 50
    // and 50 to 60, and the whole is 10 to 60. An unknown part leaves begin and end untouched.
    switch (part) {
        case CRATEWISE_PART_WHOLE:
            begin = p.begin, end = p.end;
            return true;
        case CRATEWISE_PART_ABOVE_MAP:
            begin = p.begin, end = p.map_begin;
            return true;
        case CRATEWISE_PART_MAP:
            begin = p.map_begin, end = p.map_end;
            return true;
        case CRATEWISE_PART_BELOW_MAP:
            begin = p.map_end, end = p.end;
            return true;
    }
    return false;
}

// A program reads a map's facts one call after another, so each thread
// keeps those of the last map it read rather than walk the map again. The
// caller has checked that k is in range.
cratewise::MapFacts facts_of(const cratewise_collection* collection, size_t k) {
    const cratewise::PuzzleBounds* p = &collection->puzzles[k];
    struct Last {
        // The serial identifies the collection because an address cannot: once a collection is
        // freed, a new one may get the same address. Serial 0 has to mean "nothing kept yet",
        // since together with k 0 it would match this initial entry and return the default facts.
        std::uint64_t serial = 0;
        size_t k = 0;
        cratewise::MapFacts facts;
    };
    // Kept with no destructor: thread_scratch.h says why.
    static_assert(std::is_trivially_destructible_v<Last>);
    // One entry per thread needs no lock, even when several threads read the same collection.
    thread_local Last last;
    // Width, height and boxes of puzzle 3 asked in a row walk its map once. Asking for puzzle 4
    // and then 3 again walks two more maps, as only one entry is kept.
    if (last.serial != collection->serial || last.k != k) {
        // The facts are stored before the serial and k that vouch for them, so the entry is never
        // marked as belonging to a map that has not been walked.
        last.facts =
            cratewise::map_facts(collection->data, collection->length, p->map_begin, p->map_end);
        last.serial = collection->serial;
        last.k = k;
    }
    return last.facts;
}

// A position of the collection's text where a line starts; none in no collection.
bool is_line_start(const cratewise_collection* collection, size_t line) {
    // The line is a byte position in the text, not a line number. Testing the collection first
    // keeps a null one from being read.
    return collection && cratewise::starts_line(collection->data, collection->length, line);
}

// Likewise the last line cut: its end and its bytes' end are asked for one
// after the other.
cratewise::LineSpan line_of(const cratewise_collection* collection, size_t line) {
    // The collection is read without a null check, so callers must have passed is_line_start with
    // the same arguments first.
    struct Last {
        std::uint64_t serial = 0;
        size_t line = 0;
        cratewise::LineSpan span{0, 0};
    };
    // Kept with no destructor: thread_scratch.h says why.
    static_assert(std::is_trivially_destructible_v<Last>);
    thread_local Last last;
    // This entry is separate from the one in facts_of, so a program can alternate between map
    // facts and line ends without either pushing out the other.
    if (last.serial != collection->serial || last.line != line) {
        last.span = cratewise::line_at(collection->data, collection->length, line);
        last.serial = collection->serial;
        last.line = line;
    }
    return last.span;
}

}  // namespace

// An unknown status still gets a text, never null, so the result can be printed unchecked. The
// texts are string literals and must not be freed.
extern "C" const char* cratewise_status_text(cratewise_status status) {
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
        case CRATEWISE_ERROR_UNKNOWN_SCAN_PATH:
            return "unknown scan path";
        case CRATEWISE_ERROR_UNAVAILABLE_SCAN_PATH:
            return "scan path not available here";
        case CRATEWISE_ERROR_CANNOT_JOIN:
            return "the files cannot be joined into one set";
    }
    return "unknown error";
}

// For CRATEWISE_SCAN_BEST this gives the name of the path that would be used, because path_of has
// already resolved it. A number that is no path gives null.
extern "C" const char* cratewise_scan_path_name(cratewise_scan_path number) {
    ScanPath path;
    return path_of(number, path) ? cratewise::scan_path_name(path) : nullptr;
}

extern "C" cratewise_status cratewise_scan_path_named(const char* name,
                                                      cratewise_scan_path* path) {
    if (!name || !path) return CRATEWISE_ERROR_INVALID_ARGUMENT;
    ScanPath named;
    // Both failures return before named is read and leave the caller's path as it was.
    switch (cratewise::scan_path_named(name, named)) {
        case cratewise::ScanPathLookup::unknown:
            return CRATEWISE_ERROR_UNKNOWN_SCAN_PATH;
        case cratewise::ScanPathLookup::unavailable:
            return CRATEWISE_ERROR_UNAVAILABLE_SCAN_PATH;
        case cratewise::ScanPathLookup::found:
            break;
    }
    // An empty name that passed the lookup is reported as CRATEWISE_SCAN_BEST, whichever path the
    // lookup wrote to named. In the other branch whatever is neither AVX2 nor SSE2 comes out as
    // scalar, so a new ScanPath value needs its own case there.
    if (!*name) {
        *path = CRATEWISE_SCAN_BEST;
    } else {
        *path = named == ScanPath::avx2   ? CRATEWISE_SCAN_AVX2
                : named == ScanPath::sse2 ? CRATEWISE_SCAN_SSE2
                                          : CRATEWISE_SCAN_SCALAR;
    }
    return CRATEWISE_OK;
}

// Lack of memory gives null here instead of an exception. The caller owns the result and releases
// it with cratewise_options_free.
extern "C" cratewise_options* cratewise_options_new(void) {
    return new (std::nothrow) cratewise_options();
}

extern "C" void cratewise_options_free(cratewise_options* options) { delete options; }

extern "C" cratewise_status cratewise_options_set_scan_path(cratewise_options* options,
                                                            cratewise_scan_path number) {
    ScanPath path;
    // A number that names no path is an invalid argument, while a known path that cannot be used
    // here gets its own status below. The order matters, as path holds a value only once path_of
    // has succeeded.
    if (!options || !path_of(number, path)) return CRATEWISE_ERROR_INVALID_ARGUMENT;
    if (!cratewise::scan_path_available(path)) return CRATEWISE_ERROR_UNAVAILABLE_SCAN_PATH;
    // The choice is stored after every check, so a failed call keeps the earlier one.
    options->scan_path = path;
    return CRATEWISE_OK;
}

extern "C" cratewise_status cratewise_options_set_keep_puzzles_without_header(
    cratewise_options* options, int keep) {
    if (!options) return CRATEWISE_ERROR_INVALID_ARGUMENT;
    // Any non-zero value means yes, so 2 and -1 count the same as 1.
    options->keep_puzzles_without_header = keep != 0;
    return CRATEWISE_OK;
}

extern "C" cratewise_status cratewise_collection_new(const char* data, size_t length,
                                                     const cratewise_options* options,
                                                     cratewise_collection** collection,
                                                     uint64_t* requested_bytes) {
    // Past this check the result is set to null at once, so every later failure leaves the caller
    // with a null pointer that can still be passed to cratewise_collection_free.
    if (!collection) return CRATEWISE_ERROR_INVALID_ARGUMENT;
    *collection = nullptr;
    // Null data is accepted with length 0 and read as an empty text. With a greater length there
    // would be nothing to read.
    if (!data && length > 0) return CRATEWISE_ERROR_INVALID_ARGUMENT;
    // The byte count is written only when memory runs out. After any other status the caller's
    // variable keeps its old value.
    auto no_memory = [requested_bytes](std::uint64_t bytes) {
        if (requested_bytes) *requested_bytes = bytes;
        return CRATEWISE_ERROR_NO_MEMORY;
    };
    const cratewise_options defaults;
    try {
        *collection = cratewise::make_collection(data ? data : "", length,
                                                 options ? *options : defaults);
        return CRATEWISE_OK;
    } catch (const cratewise::NoMemory& failure) {
        // NoMemory carries the size that could not be had, and that is passed on.
        return no_memory(failure.requested_bytes());
    } catch (const std::bad_alloc&) {
        // A plain std::bad_alloc carries no size, so the size of the collection object stands in
        // for it.
        return no_memory(sizeof(cratewise_collection));
    }
}

// Null is allowed. The threads' kept entries need no clearing, for they hold plain values and are
// matched by serial, not by pointer.
extern "C" void cratewise_collection_free(cratewise_collection* collection) { delete collection; }

// A null collection counts 0 puzzles, so a loop from 0 up to this count does nothing.
extern "C" size_t cratewise_puzzle_count(const cratewise_collection* collection) {
    return collection ? collection->puzzles.size() : 0;
}

extern "C" int cratewise_collection_splits(const cratewise_collection* collection) {
    return collection && collection->splits;
}

extern "C" size_t cratewise_collection_header_end(const cratewise_collection* collection) {
    return collection ? collection->header_end : 0;
}

extern "C" int cratewise_collection_header_search_failed(const cratewise_collection* collection) {
    return collection && collection->header_search_failed;
}

extern "C" int cratewise_collection_titles_touch_maps(const cratewise_collection* collection) {
    return collection && collection->titles_touch_maps;
}

// A null collection also reads as text, so this result alone does not show that a collection
// exists.
extern "C" cratewise_format cratewise_collection_format(const cratewise_collection* collection) {
    return collection ? collection->format : CRATEWISE_FORMAT_TEXT;
}

extern "C" const char* cratewise_format_text(cratewise_format format) {
    // Every front end shows these words, so they never change.
    switch (format) {
        case CRATEWISE_FORMAT_TEXT:
            return "a text collection";
        case CRATEWISE_FORMAT_XML:
            return "an XML (SLC) collection";
        case CRATEWISE_FORMAT_RUN_LENGTH:
            return "a set in run-length rows";
    }
    return "unknown format";
}

// Failure is SIZE_MAX because 0 is a real position: the first puzzle may begin there.
extern "C" size_t cratewise_puzzle_begin(const cratewise_collection* collection, size_t k,
                                         cratewise_part part) {
    const cratewise::PuzzleBounds* p = puzzle(collection, k);
    size_t begin = 0, end = 0;
    return p && part_bounds(*p, part, begin, end) ? begin : SIZE_MAX;
}

extern "C" size_t cratewise_puzzle_end(const cratewise_collection* collection, size_t k,
                                       cratewise_part part) {
    const cratewise::PuzzleBounds* p = puzzle(collection, k);
    size_t begin = 0, end = 0;
    return p && part_bounds(*p, part, begin, end) ? end : SIZE_MAX;
}

extern "C" size_t cratewise_puzzle_line_count(const cratewise_collection* collection, size_t k,
                                              cratewise_part part) {
    const cratewise::PuzzleBounds* p = puzzle(collection, k);
    size_t begin = 0, end = 0;
    if (!p || !part_bounds(*p, part, begin, end)) return SIZE_MAX;
    size_t lines = 0;
    // Each line's end is where the next line starts, so the walk hops from line to line. A part
    // from 10 to 16 whose lines end at 13 and 16 moves 10, 13, 16 and counts 2; an empty part
    // counts 0. It cuts lines directly and so leaves the entry kept by line_of alone.
    for (size_t line = begin; line < end; ++lines) {
        line = cratewise::line_at(collection->data, collection->length, line).end;
    }
    return lines;
}

// A position in the middle of a line is refused with SIZE_MAX, not rounded to the nearest start.
extern "C" size_t cratewise_line_end(const cratewise_collection* collection, size_t line) {
    if (!is_line_start(collection, line)) return SIZE_MAX;
    return line_of(collection, line).end;
}

extern "C" size_t cratewise_line_body_end(const cratewise_collection* collection, size_t line) {
    if (!is_line_start(collection, line)) return SIZE_MAX;
    return line_of(collection, line).body_end;
}

// There are three answers: 1 for blank, 0 for not blank and -1 for no line start. As -1 is true in
// C, callers have to compare with 1.
extern "C" int cratewise_line_is_blank(const cratewise_collection* collection, size_t line) {
    if (!is_line_start(collection, line)) return -1;
    const size_t body_end = line_of(collection, line).body_end;
    for (size_t i = line; i < body_end; ++i) {
        // Plain char may be signed, and byte 0xE9 would then index the table at -23. The cast
        // makes it 233.
        const auto byte = static_cast<unsigned char>(collection->data[i]);
        // Only a semicolon in the line's first position is passed over. A second one, or one after
        // a space, is judged by the table like any other byte.
        const bool comment_mark = i == line && byte == ';';
        if ((cratewise::kByteClasses[byte] & cratewise::kVisible) && !comment_mark) return 0;
    }
    return 1;
}

// The test of puzzle comes first because facts_of does not check k. SIZE_MAX marks a missing
// puzzle here and in the four calls below, as 0 can be a true count.
extern "C" size_t cratewise_map_width(const cratewise_collection* collection, size_t k) {
    return puzzle(collection, k) ? facts_of(collection, k).width : SIZE_MAX;
}

extern "C" size_t cratewise_map_height(const cratewise_collection* collection, size_t k) {
    return puzzle(collection, k) ? facts_of(collection, k).height : SIZE_MAX;
}

extern "C" size_t cratewise_map_boxes(const cratewise_collection* collection, size_t k) {
    return puzzle(collection, k) ? facts_of(collection, k).boxes : SIZE_MAX;
}

extern "C" size_t cratewise_map_goals(const cratewise_collection* collection, size_t k) {
    return puzzle(collection, k) ? facts_of(collection, k).goals : SIZE_MAX;
}

extern "C" size_t cratewise_map_players(const cratewise_collection* collection, size_t k) {
    return puzzle(collection, k) ? facts_of(collection, k).players : SIZE_MAX;
}

extern "C" int cratewise_map_is_hexoban(const cratewise_collection* collection, size_t k) {
    if (!puzzle(collection, k)) return -1;
    return facts_of(collection, k).hexoban ? 1 : 0;
}

extern "C" const char* cratewise_key_name(cratewise_key key) { return cratewise::key_name(key); }

// SIZE_MAX means either no such puzzle or no key line found, so a loop over the keys can stop on
// it. The three outputs may each be null and are written only on success.
extern "C" size_t cratewise_puzzle_next_key(const cratewise_collection* collection, size_t k,
                                            size_t position, cratewise_key* key,
                                            size_t* value_begin, size_t* value_end) {
    const cratewise::PuzzleBounds* p = puzzle(collection, k);
    cratewise::FoundKey found;
    if (!p || !cratewise::next_key_line(*collection, *p, position, found)) return SIZE_MAX;
    if (key) *key = found.key;
    if (value_begin) *value_begin = found.value_begin;
    if (value_end) *value_end = found.value_end;
    return found.line;
}

extern "C" size_t cratewise_puzzle_find_key(const cratewise_collection* collection, size_t k,
                                            cratewise_key key, size_t* value_begin,
                                            size_t* value_end) {
    const cratewise::PuzzleBounds* p = puzzle(collection, k);
    cratewise::FoundKey found;
    if (!p || !cratewise::find_key_line(*collection, *p, key, found)) return SIZE_MAX;
    if (value_begin) *value_begin = found.value_begin;
    if (value_end) *value_end = found.value_end;
    return found.line;
}

// A missing puzzle gives -1 and a puzzle without a title 0; begin and end are set only when the
// result is 1.
extern "C" int cratewise_puzzle_title(const cratewise_collection* collection, size_t k,
                                      size_t* begin, size_t* end) {
    const cratewise::PuzzleBounds* p = puzzle(collection, k);
    if (!p) return -1;
    size_t first = 0, last = 0;
    if (!cratewise::puzzle_title(*collection, *p, first, last)) return 0;
    if (begin) *begin = first;
    if (end) *end = last;
    return 1;
}

// The author comes solely from the puzzle's CRATEWISE_KEY_AUTHOR line, whereas the title has a
// search of its own.
extern "C" int cratewise_puzzle_author(const cratewise_collection* collection, size_t k,
                                       size_t* begin, size_t* end) {
    const cratewise::PuzzleBounds* p = puzzle(collection, k);
    if (!p) return -1;
    cratewise::FoundKey found;
    if (!cratewise::find_key_line(*collection, *p, CRATEWISE_KEY_AUTHOR, found)) return 0;
    if (begin) *begin = found.value_begin;
    if (end) *end = found.value_end;
    return 1;
}

extern "C" cratewise_status cratewise_puzzle_file_bytes(const cratewise_collection* collection,
                                                        size_t k, char* buffer, size_t capacity,
                                                        size_t* length) {
    const cratewise::PuzzleBounds* p = puzzle(collection, k);
    // A null buffer with capacity 0 is allowed, so a program can ask for the length first,
    // allocate one byte more and call again.
    if (!p || !length || (!buffer && capacity > 0)) return CRATEWISE_ERROR_INVALID_ARGUMENT;
    // Both parts lie inside the text, so their sum cannot wrap.
    const size_t header = collection->header_end;
    *length = header + (p->end - p->begin);
    // The closing zero byte needs room but is not counted in the length. With a header of 20 bytes
    // and a puzzle from 100 to 150 the length is 70, so a capacity of 70 fails and 71 is enough.
    if (capacity <= *length) return CRATEWISE_ERROR_BUFFER_TOO_SMALL;
    if (header > 0) std::memcpy(buffer, collection->data, header);
    if (p->end > p->begin) std::memcpy(buffer + header, collection->data + p->begin, p->end - p->begin);
    buffer[*length] = '\0';
    return CRATEWISE_OK;
}

extern "C" cratewise_status cratewise_puzzle_file_name(const char* input_name,
                                                       const char* extension, uint64_t k,
                                                       uint64_t n, char* buffer, size_t capacity,
                                                       size_t* length) {
    // Here k counts from 1 to n, unlike the puzzle numbers of the other calls, which start at 0.
    // An n of 0 is always refused, since no k can be both at least 1 and at most 0.
    if (!input_name || !extension || !length || (!buffer && capacity > 0) || k < 1 || k > n) {
        return CRATEWISE_ERROR_INVALID_ARGUMENT;
    }
    *length = cratewise::file_name_for(input_name, extension, k, n, buffer, capacity);
    // The length is reported in both cases, and equality is not enough: a name of 12 bytes needs a
    // capacity of 13 for the closing zero.
    return capacity > *length ? CRATEWISE_OK : CRATEWISE_ERROR_BUFFER_TOO_SMALL;
}

extern "C" int cratewise_extension_is_safe(const char* input_name, const char* extension,
                                           size_t extension_length, uint64_t n) {
    // Missing arguments and a count of 0 get the same answer as a refused extension.
    if (!input_name || !extension || n == 0) return 0;
    // The extension is passed with its length, so it need not end in a zero byte.
    return cratewise::names_are_safe(input_name, {extension, extension_length}, n) ? 1 : 0;
}

extern "C" cratewise_status cratewise_file_stem(const char* input_name, char* buffer,
                                                size_t capacity, size_t* length) {
    if (!input_name || !length || (!buffer && capacity > 0)) {
        return CRATEWISE_ERROR_INVALID_ARGUMENT;
    }
    const std::string_view stem = cratewise::file_stem(input_name);
    *length = stem.size();
    // The length is already set, so the caller learns the size to allocate. Nothing is written to
    // the buffer unless stem and closing zero both fit.
    if (capacity <= stem.size()) return CRATEWISE_ERROR_BUFFER_TOO_SMALL;
    std::memcpy(buffer, stem.data(), stem.size());
    buffer[stem.size()] = '\0';
    return CRATEWISE_OK;
}

extern "C" const char* cratewise_version(void) { return CRATEWISE_VERSION_STRING; }

// Version 1.1.0 gives 10000 + 100 + 0 = 10100. The value is fixed when the library is built, so a
// program can compare it with the macro it was compiled with.
extern "C" unsigned cratewise_version_number(void) { return CRATEWISE_VERSION_NUMBER; }
