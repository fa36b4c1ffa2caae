// SPDX-License-Identifier: MIT
// Writes a generated collection to standard output.
//
//   gen PUZZLES [--crlf] [--titles-touching] [--seed N] [--notes-bytes N] [--summary FILE]
//
// --titles-touching writes each title directly above its map, with no blank
// line and no notes between puzzles.
// --summary writes, as shell assignments, what a correct split must produce.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "testing/generator/collection_generator.h"

int main(int argc, char** argv) {
    using namespace cratewise::bench;
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: gen PUZZLES [--crlf] [--titles-touching] [--seed N] [--notes-bytes N] "
                     "[--summary FILE]\n");
        return 2;
    }
    GeneratorOptions options;
    const char* summary_path = nullptr;
    options.puzzles = std::strtoull(argv[1], nullptr, 10);
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool has_value = i + 1 < argc;
        if (arg == "--crlf") {
            options.crlf = true;
        } else if (arg == "--titles-touching") {
            options.titles_touch = true;
        } else if (arg == "--seed" && has_value) {
            options.seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--notes-bytes" && has_value) {
            options.notes_bytes = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--summary" && has_value) {
            summary_path = argv[++i];
        } else {
            std::fprintf(stderr, "gen: unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    const GeneratorSummary summary = generate_collection(options, [](const std::string& piece) {
        std::fwrite(piece.data(), 1, piece.size(), stdout);
    });
    if (summary_path) {
        std::FILE* file = std::fopen(summary_path, "w");
        if (!file) return 1;
        std::fprintf(file,
                     "puzzles=%" PRIu64 "\nheader_bytes=%" PRIu64 "\ngrouped_bytes=%" PRIu64
                     "\nmiddle=%" PRIu64 "\nmiddle_begin=%" PRIu64 "\nmiddle_size=%" PRIu64 "\n",
                     options.puzzles, summary.header_bytes, summary.grouped_bytes, summary.middle,
                     summary.middle_begin, summary.middle_size);
        std::fclose(file);
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
