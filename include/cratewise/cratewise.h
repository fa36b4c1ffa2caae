/* SPDX-License-Identifier: MIT */
/* Cratewise as a C library: where the header and each puzzle of a
 * Sokoban-family collection lie in its bytes, found exactly as the cratewise
 * tool finds them. Plain C, so any language with a foreign-function
 * interface can call it. The library prints nothing and touches no file.
 *
 *     cratewise_layout layout;
 *     int status = cratewise_find_puzzles(text, length, &layout);
 *     if (status != CRATEWISE_OK) {
 *         fprintf(stderr, "%s\n", cratewise_error_message(status));
 *     } else {
 *         for (size_t k = 0; k < layout.puzzle_count; ++k) {
 *             const cratewise_puzzle *puzzle = &layout.puzzles[k];
 *             ... text + puzzle->map.begin, puzzle->map.end - puzzle->map.begin ...
 *         }
 *         cratewise_free_layout(&layout);
 *     }
 *
 * A filled layout must be freed with cratewise_free_layout before it is
 * filled again: a second call overwrites it and the first array is lost.
 *
 * The library keeps no state between calls, so calls on different layouts
 * may run at the same time on different threads, also over the same text;
 * calls on one layout must not.
 *
 * Link with `pkg-config --libs cratewise` for the shared library. For the
 * static one, name the archive itself, -l:libcratewise.a, in place of the
 * -lcratewise of `pkg-config --static --libs cratewise`, which then gives the
 * C++ runtime the archive needs (see cratewise(3)). */
#ifndef CRATEWISE_CRATEWISE_H
#define CRATEWISE_CRATEWISE_H

#include <stddef.h>
#include <stdint.h>

#include "cratewise/export.h"
#include "cratewise/version.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Bytes from begin up to, not including, end: always whole lines, line ends
 * included. */
typedef struct cratewise_range {
    size_t begin;
    size_t end;
} cratewise_range;

/* One puzzle. The three parts follow one another without a gap and make up
 * `whole`. */
typedef struct cratewise_puzzle {
    /* everything the tool writes for it after the header */
    cratewise_range whole;
    /* title and comment lines, and a blank line between them and the map */
    cratewise_range above_map;
    /* the map rows */
    cratewise_range map;
    /* notes, and any text down to the next puzzle */
    cratewise_range below_map;
} cratewise_puzzle;

typedef struct cratewise_layout {
    /* 1 with two or more maps: the tool writes one file per puzzle. With one
     * map its puzzle holds the map rows alone; with none there is no puzzle. */
    int splits;
    /* The set's own text that tops every file; it always starts at 0, and is
     * empty when there is none or when the collection does not split. */
    cratewise_range header;
    size_t puzzle_count; /* one puzzle per map */
    /* puzzle_count entries owned by the library: release them with
     * cratewise_free_layout, never with free. NULL when puzzle_count is 0. */
    cratewise_puzzle* puzzles;
    /* Which rule gave the text between two maps its puzzle, decided once for
     * the whole text (only when it splits). 1 when the set writes each title
     * directly above its map with no blank line between puzzles: its first
     * map has a non-blank line directly above it and its last map none
     * directly below. Then the lines directly above a map are its title even
     * where they also touch the map before. 0: lines that touch both maps
     * are notes of the upper puzzle. */
    int titles_touch_maps;
} cratewise_layout;

enum {
    CRATEWISE_OK = 0,
    CRATEWISE_ERROR_NO_MEMORY = 1, /* nothing was allocated */
    CRATEWISE_ERROR_INVALID_ARGUMENT =
        2, /* a NULL pointer where one is needed, or k outside 1..n */
    CRATEWISE_ERROR_BUFFER_TOO_SMALL = 3, /* nothing written; the size needed was returned */
    /* Only with CRATEWISE_KEEP_PUZZLES_WITHOUT_HEADER: the header search ran
     * out of memory; *layout holds the puzzles, its header is empty. */
    CRATEWISE_HEADER_SEARCH_FAILED = 4
};

/* Flags of cratewise_find_puzzles_with. */
enum {
    /* When memory runs out in the header search alone, fill *layout with
     * the puzzles and an empty header and return CRATEWISE_HEADER_SEARCH_FAILED. */
    CRATEWISE_KEEP_PUZZLES_WITHOUT_HEADER = 1
};

/* Analyses length bytes at data, which may hold any bytes at all, and fills
 * *layout. Returns CRATEWISE_OK, or an error with *layout set empty (and
 * safe to pass to cratewise_free_layout). What *layout held before is
 * overwritten, not freed: free a filled layout first. */
CRATEWISE_EXPORT int cratewise_find_puzzles(const char* data, size_t length,
                                            cratewise_layout* layout);

/* cratewise_find_puzzles with flags (0 or CRATEWISE_KEEP_PUZZLES_WITHOUT_HEADER).
 * When it returns CRATEWISE_ERROR_NO_MEMORY and requested_bytes is not NULL,
 * *requested_bytes is the size of the allocation that failed, which may be
 * more than the platform can allocate at all. */
CRATEWISE_EXPORT int cratewise_find_puzzles_with(const char* data, size_t length, unsigned flags,
                                                 cratewise_layout* layout,
                                                 uint64_t* requested_bytes);

/* Releases what cratewise_find_puzzles allocated and empties *layout.
 * Safe to call on an emptied layout, and with NULL. */
CRATEWISE_EXPORT void cratewise_free_layout(cratewise_layout* layout);

/* The name of the file the tool writes for puzzle k of n (1 <= k <= n) of
 * the collection called input_name: its stem (the base name after the last
 * "/", "\" or ":", on every platform, up to its last "."), "_", k in decimal
 * zero-padded to the number of digits of n, ".", extension (as given:
 * without its dot). "sets/levels.txt", "xsb", 3 of 12 gives "levels_03.xsb".
 *
 * Sets *length to the name's length, without the terminator. When capacity
 * is larger than that, writes the name and a terminating NUL into buffer and
 * returns CRATEWISE_OK; otherwise writes nothing and returns
 * CRATEWISE_ERROR_BUFFER_TOO_SMALL. Every name of one n has the same length,
 * so a first call with buffer NULL and capacity 0 sizes a buffer for all of
 * them. CRATEWISE_ERROR_INVALID_ARGUMENT when input_name, extension or length
 * is NULL, when buffer is NULL with capacity > 0, or when k is outside 1..n. */
CRATEWISE_EXPORT int cratewise_puzzle_file_name(const char* input_name, const char* extension,
                                                uint64_t k, uint64_t n, char* buffer,
                                                size_t capacity, size_t* length);

/* The build of the line scan in use: "scalar" (no SIMD), "sse2" or "avx2".
 * The environment variable CRATEWISE_SIMD, read once at the first call that
 * scans, names it; unset or empty, the widest the processor has is used,
 * and so it is when the variable names no build or one this library or the
 * processor lacks (see cratewise_simd_request). */
CRATEWISE_EXPORT const char* cratewise_simd_path(void);

/* What became of CRATEWISE_SIMD: one of these. */
enum {
    CRATEWISE_SIMD_UNSET = 0,      /* not set, or empty */
    CRATEWISE_SIMD_HONOURED = 1,   /* cratewise_simd_path() is the build it names */
    CRATEWISE_SIMD_UNKNOWN = 2,    /* it names none of "scalar", "sse2" and "avx2" */
    CRATEWISE_SIMD_UNAVAILABLE = 3 /* this library or the processor lacks the build it names */
};
CRATEWISE_EXPORT int cratewise_simd_request(void);

/* A text for each status above, the same in every release: "no error",
 * "out of memory", "invalid argument", "buffer too small", "header search
 * ran out of memory"; "unknown error" for any other number. Never NULL; the
 * text is the library's own and lives as long as the program. */
CRATEWISE_EXPORT const char* cratewise_error_message(int status);

/* CRATEWISE_VERSION_STRING of the library that was linked, which may be
 * newer than the header a program was built with. */
CRATEWISE_EXPORT const char* cratewise_version(void);

/* CRATEWISE_VERSION_NUMBER of the library that was linked: 10000 * major +
 * 100 * minor + patch, so that versions compare as numbers. */
CRATEWISE_EXPORT unsigned cratewise_version_number(void);

#ifdef __cplusplus
}
#endif

#endif
