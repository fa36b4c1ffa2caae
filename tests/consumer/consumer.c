/* SPDX-License-Identifier: MIT */
/* The consumer in plain C, through the C interface: built with pkg-config
 * against the shared and against the static library, with a C-only CMake
 * project, and against a shared object that holds the static archive.
 *
 *   c_consumer NAME COLLECTION    writes the tool's .xsb files into the current directory */
#include <stdio.h>

#include "split_file.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: c_consumer NAME COLLECTION\n");
        return 2;
    }
    return split_file(argv[2], argv[1]);
}
