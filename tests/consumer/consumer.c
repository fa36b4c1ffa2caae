/* SPDX-License-Identifier: MIT */
/* The same consumer in plain C, through the C interface and pkg-config.
 *
 *   c_consumer COLLECTION      writes the tool's .xsb files into the current directory */
#include <cratewise/cratewise.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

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

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: c_consumer COLLECTION\n");
        return 2;
    }
    size_t length = 0;
    char* text = read_all(argv[1], &length);
    if (!text) return 1;
    cratewise_layout layout;
    if (cratewise_find_puzzles(text, length, &layout) != CRATEWISE_OK || !layout.splits) {
        free(text);
        return 1;
    }

    /* Every name of one count has the same length: one buffer serves them all. */
    size_t name_length = 0;
    cratewise_puzzle_file_name(argv[1], "xsb", 1, layout.puzzle_count, NULL, 0, &name_length);
    char* name = malloc(name_length + 1);
    int status = name ? 0 : 1;
    for (size_t k = 0; k < layout.puzzle_count && status == 0; ++k) {
        if (cratewise_puzzle_file_name(argv[1], "xsb", k + 1, layout.puzzle_count, name,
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
    printf("C consumer (library %s): %zu puzzles\n", cratewise_version(), layout.puzzle_count);
    cratewise_free_layout(&layout);
    free(name);
    free(text);
    return status;
}
