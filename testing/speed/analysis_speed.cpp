// SPDX-License-Identifier: MIT
// The speed of cratewise_collection_new on one collection file, best of some
// rounds. The same source is built natively and into WebAssembly (run
// under Node), so the two builds of the library are timed in one way on
// the same bytes.
//
//   analysis_speed FILE [ROUNDS]
//
// CRATEWISE_SIMD names the scan path, as for the tool.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "cratewise/cratewise.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: analysis_speed FILE [ROUNDS]\n");
        return 2;
    }
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
    std::FILE* file = std::fopen(argv[1], "rb");
    if (!file) return 1;
    std::vector<char> text;
    char block[1 << 16];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;) {
        text.insert(text.end(), block, block + got);
    }
    std::fclose(file);

    cratewise_scan_path path = CRATEWISE_SCAN_BEST;
    if (const char* setting = std::getenv("CRATEWISE_SIMD")) {
        if (cratewise_scan_path_named(setting, &path) != CRATEWISE_OK) return 2;
    }
    cratewise_options* options = cratewise_options_new();
    if (!options || cratewise_options_set_scan_path(options, path) != CRATEWISE_OK) return 1;
    double best = 1e300;
    std::size_t puzzles = 0;
    for (int round = 0; round < rounds; ++round) {
        cratewise_collection* set = nullptr;
        const auto start = std::chrono::steady_clock::now();
        const cratewise_status status =
            cratewise_collection_new(text.data(), text.size(), options, &set, nullptr);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (status != CRATEWISE_OK) return 1;
        puzzles = cratewise_puzzle_count(set);
        cratewise_collection_free(set);
        if (seconds < best) best = seconds;
    }
    std::printf("%s: %.1f MB, %zu puzzles, scan %s, best of %d rounds %.4f s, %.0f MB/s\n",
                argv[1], text.size() / 1e6, puzzles, cratewise_scan_path_name(path), rounds, best,
                text.size() / 1e6 / best);
    cratewise_options_free(options);
    return 0;
}
