// SPDX-License-Identifier: MIT
// The speed of cratewise_find_puzzles on one collection file, best of some
// rounds. The same source is built natively and into WebAssembly (run
// under Node), so the two builds of the library are timed in one way on
// the same bytes.
//
//   analysis_speed FILE [ROUNDS]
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

    double best = 1e300;
    std::size_t puzzles = 0;
    for (int round = 0; round < rounds; ++round) {
        cratewise_layout layout;
        const auto start = std::chrono::steady_clock::now();
        const int status = cratewise_find_puzzles(text.data(), text.size(), &layout);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (status != CRATEWISE_OK) return 1;
        puzzles = layout.puzzle_count;
        cratewise_free_layout(&layout);
        if (seconds < best) best = seconds;
    }
    std::printf("%s: %.1f MB, %zu puzzles, scan %s, best of %d rounds %.4f s, %.0f MB/s\n",
                argv[1], text.size() / 1e6, puzzles, cratewise_simd_path(), rounds, best,
                text.size() / 1e6 / best);
    return 0;
}
