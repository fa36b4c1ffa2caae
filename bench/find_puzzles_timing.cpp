// SPDX-License-Identifier: MIT
// The public find_puzzles call on one file, timed round by round. It uses
// only the installed interface, so the same program can be built against
// the library of any release and compared with it on the same bytes.
//
//   find_puzzles_timing FILE ROUNDS    prints each round's milliseconds, then
//                                      "best MS" and the puzzle count
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "cratewise/collection.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: find_puzzles_timing FILE ROUNDS\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.eof() && !in) return 1;
    const long rounds = std::strtol(argv[2], nullptr, 10);
    double best = 0;
    std::size_t puzzles = 0;
    for (long r = 0; r < rounds; ++r) {
        const auto start = std::chrono::steady_clock::now();
        const cratewise::CollectionLayout layout = cratewise::find_puzzles(text.data(), text.size());
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        puzzles = layout.puzzles.size();
        std::printf("round %.3f\n", ms);
        if (r == 0 || ms < best) best = ms;
    }
    std::printf("best %.3f\npuzzles %zu\n", best, puzzles);
    return 0;
}
