/* SPDX-License-Identifier: MIT */
/* What the C consumers share: a collection split through the C interface
 * into the files the tool writes, each file's bytes and name given by the
 * library. */
#include "split_file.h"

#include <cratewise/cratewise.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

/* Reads a whole file into memory, lets the library find the puzzles in it, and writes one file for
   each puzzle. Names and contents come from library calls that report the length needed, so each
   buffer is sized from an answer and then filled. The two output buffers are reused from puzzle to
   puzzle and freed at the end. The first failure ends the loop, and files already written stay. */
static char* read_all(const char* path, size_t* length) {
    FILE* file = fopen(path, "rb");
    char* text = NULL;
    size_t capacity = 0;
    *length = 0;
    if (!file) return NULL;
    for (;;) {
        /* Grows before reading: 4096 bytes, then 8192, then 16384. fread is thus never asked for
           zero bytes, so a result of 0 cannot mean a full buffer. An empty file still gives a
           non-null buffer, with length 0. */
        if (*length == capacity) {
            char* grown = realloc(text, capacity ? capacity * 2 : 4096);
            if (!grown) break;
            text = grown;
            capacity = capacity ? capacity * 2 : 4096;
        }
        const size_t got = fread(text + *length, 1, capacity - *length, file);
        *length += got;
        if (got == 0) break;
    }
    fclose(file);
    return text;
}

int split_file(const char* path, const char* who) {
    size_t length = 0;
    char* text = read_all(path, &length);
    if (!text) return 1;
    cratewise_collection* set = NULL;
    const cratewise_status made = cratewise_collection_new(text, length, NULL, &set, NULL);
    if (made != CRATEWISE_OK || !cratewise_collection_splits(set)) {
        fprintf(stderr, "%s: %s\n", who,
                made != CRATEWISE_OK ? cratewise_status_text(made) : "does not split");
        cratewise_collection_free(set);
        free(text);
        return 1;
    }
    const size_t count = cratewise_puzzle_count(set);
    /* C may pass any number as a part; one that is none is out of range,
     * which no valid answer can be mistaken for. */
    if (cratewise_puzzle_begin(set, 0, (cratewise_part)4) != SIZE_MAX ||
        cratewise_puzzle_end(set, 0, (cratewise_part)-1) != SIZE_MAX ||
        cratewise_puzzle_line_count(set, 0, (cratewise_part)7) != SIZE_MAX) {
        fprintf(stderr, "%s: a part that is none gave an answer\n", who);
        cratewise_collection_free(set);
        free(text);
        return 1;
    }

    /* Every name of one count has the same length: one buffer serves them all. */
    size_t name_length = 0;
    cratewise_puzzle_file_name(path, "xsb", 1, count, NULL, 0, &name_length);
    char* name = malloc(name_length + 1);
    char* bytes = NULL;
    size_t bytes_capacity = 0;
    int status = name ? 0 : 1;
    for (size_t k = 0; k < count && status == 0; ++k) {
        if (cratewise_puzzle_file_name(path, "xsb", k + 1, count, name, name_length + 1,
                                       &name_length) != CRATEWISE_OK) {
            status = 1;
            break;
        }
        /* A first call sizes the file; the buffer grows to the largest,
           with room for the NUL the library writes after the bytes. */
        size_t file_length = 0;
        cratewise_status got =
            cratewise_puzzle_file_bytes(set, k, bytes, bytes_capacity, &file_length);
        if (got == CRATEWISE_ERROR_BUFFER_TOO_SMALL) {
            char* grown = realloc(bytes, file_length + 1);
            if (!grown) {
                status = 1;
                break;
            }
            bytes = grown;
            bytes_capacity = file_length + 1;
            got = cratewise_puzzle_file_bytes(set, k, bytes, bytes_capacity, &file_length);
        }
        if (got != CRATEWISE_OK) {
            fprintf(stderr, "%s: puzzle %zu: %s\n", who, k + 1, cratewise_status_text(got));
            status = 1;
            break;
        }
        FILE* out = fopen(name, "wb");
        if (!out || fwrite(bytes, 1, file_length, out) != file_length) status = 1;
        if (out && fclose(out) != 0) status = 1;
    }
    printf("%s (library %s, %u): %zu puzzles\n", who, cratewise_version(),
           cratewise_version_number(), count);
    cratewise_collection_free(set);
    free(bytes);
    free(name);
    free(text);
    return status;
}
