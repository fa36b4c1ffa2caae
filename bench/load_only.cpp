// SPDX-License-Identifier: MIT
// Reads a collection and has the library find its puzzles, nothing more:
// the floor a command over the whole set (cratewise --list) is measured
// against, read the same way the commands read.
//
//   load_only FILE
#include <cstdio>

#include "cratewise/collection.h"
#include "input_reader.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: load_only FILE\n");
        return 2;
    }
    cratewise::InputText text;
    cratewise::ReadFailure failure;
    if (!cratewise::read_whole_input(argv[1], text, failure)) {
        std::fprintf(stderr, "load_only: %s failed\n", failure.call.c_str());
        return 1;
    }
    cratewise::Options options;
    options.keep_puzzles_without_header(true);
    const cratewise::Collection set(text.length ? text.data() : "", text.length, &options);
    // Printed, so that the work cannot be left out.
    std::printf("%zu\n", set.size());
    return 0;
}
