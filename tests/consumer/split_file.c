/* SPDX-License-Identifier: MIT */
/* What the C consumers share: a collection split through the C interface
 * into the files the tool writes, each named by the library. */
#include "split_file.h"

#include <cratewise/cratewise.h>
#include <stdio.h>
#include <stdlib.h>

static char* read_all(const char* path, size_t* length) {
    FILE* file = fopen(path, "rb");
    char* text = NULL;
    size_t capacity = 0;
    *length = 0;
    if (!file) return NULL;
    for (;;) {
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
    cratewise_layout layout;
    const int found = cratewise_find_puzzles(text, length, &layout);
    if (found != CRATEWISE_OK || !layout.splits) {
        fprintf(stderr, "%s: %s\n", who, found ? cratewise_error_message(found) : "does not split");
        free(text);
        return 1;
    }

    /* Every name of one count has the same length: one buffer serves them all. */
    size_t name_length = 0;
    cratewise_puzzle_file_name(path, "xsb", 1, layout.puzzle_count, NULL, 0, &name_length);
    char* name = malloc(name_length + 1);
    int status = name ? 0 : 1;
    for (size_t k = 0; k < layout.puzzle_count && status == 0; ++k) {
        if (cratewise_puzzle_file_name(path, "xsb", k + 1, layout.puzzle_count, name,
                                       name_length + 1, &name_length) != CRATEWISE_OK) {
            status = 1;
            break;
        }
        FILE* out = fopen(name, "wb");
        const cratewise_range whole = layout.puzzles[k].whole;
        if (!out || fwrite(text, 1, layout.header.end, out) != layout.header.end ||
            fwrite(text + whole.begin, 1, whole.end - whole.begin, out) !=
                whole.end - whole.begin) {
            status = 1;
        }
        if (out && fclose(out) != 0) status = 1;
    }
    printf("%s (library %s, %u): %zu puzzles\n", who, cratewise_version(),
           cratewise_version_number(), layout.puzzle_count);
    cratewise_free_layout(&layout);
    free(name);
    free(text);
    return status;
}
