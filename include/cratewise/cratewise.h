/* SPDX-License-Identifier: MIT */
/* Cratewise as a C library: where the header and each puzzle of a
 * Sokoban-family collection lie in its bytes, found exactly as the cratewise
 * tool finds them. Plain C, so any language with a foreign-function
 * interface can call it. The library prints nothing and touches no file.
 *
 *     cratewise_layout layout;
 *     if (cratewise_find_puzzles(text, length, &layout) == CRATEWISE_OK) {
 *         for (size_t k = 0; k < layout.puzzle_count; ++k) {
 *             const cratewise_puzzle *puzzle = &layout.puzzles[k];
 *             ... text + puzzle->map.begin, puzzle->map.end - puzzle->map.begin ...
 *         }
 *         cratewise_free_layout(&layout);
 *     }
 *
 * Link with `pkg-config --libs cratewise`: the library is written in C++,
 * so a C program links the C++ runtime too, which pkg-config names. */
#ifndef CRATEWISE_CRATEWISE_H
#define CRATEWISE_CRATEWISE_H

#include <stddef.h>
#include <stdint.h>

#include "cratewise/export.h"
#include "cratewise/version.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Bytes from begin up to, not including, end: whole lines, ends included. */
typedef struct cratewise_range {
    size_t begin;
    size_t end;
} cratewise_range;

/* One puzzle; the three parts follow one another and make up whole. */
typedef struct cratewise_puzzle {
    cratewise_range whole;     /* what the tool writes for it after the header */
    cratewise_range above_map; /* title and comment lines */
    cratewise_range map;       /* the map rows */
    cratewise_range below_map; /* notes, and text down to the next puzzle */
} cratewise_puzzle;

typedef struct cratewise_layout {
    /* 1 with two or more maps: the tool writes one file per puzzle. With one
     * map its puzzle holds the map rows alone; with none there is no puzzle. */
    int splits;
    cratewise_range header; /* starts at 0; empty when there is none */
    size_t puzzle_count;    /* one puzzle per map */
    /* puzzle_count entries owned by the library: release them with
     * cratewise_free_layout, never with free. NULL when puzzle_count is 0. */
    cratewise_puzzle* puzzles;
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
 * safe to pass to cratewise_free_layout). */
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

/* CRATEWISE_VERSION_STRING of the library that was linked. */
CRATEWISE_EXPORT const char* cratewise_version(void);

#ifdef __cplusplus
}
#endif

#endif
