// SPDX-License-Identifier: MIT
// The public call that finds the puzzles of one file, timed round by round.
// It uses only the installed interface, so the same program can be built
// against the library of any release and compared with it on the same
// bytes: from 0.6 on that call is the making of a cratewise::Collection,
// before it cratewise::find_puzzles.
//
//   find_puzzles_timing FILE ROUNDS    prints each round's milliseconds, then
//                                      "best MS" and the puzzle count
//
// From 0.6 on it also times, in each round, the description of every
// puzzle of the collection made: the lines of each of its parts, walked one
// by one with and without their line ends, and its map's width, height,
// boxes, goals, players and layout. It then prints "describe round MS" for
// each round and, after the lines above, "describe best MS" and the number
// of lines walked and bytes counted in one description.
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "cratewise/collection.h"

#if defined(CRATEWISE_VERSION_NUMBER) && CRATEWISE_VERSION_NUMBER >= 600
#define CRATEWISE_TIMING_DESCRIBES 1
#else
#define CRATEWISE_TIMING_DESCRIBES 0
#endif

namespace {

double milliseconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

#if CRATEWISE_TIMING_DESCRIBES
// What one description found, summed so that no part of it can be left out
// by the compiler.
struct Described {
    std::size_t lines = 0;
    std::size_t bytes = 0;  // line bodies, line ends and the map figures together
};

Described describe(const cratewise::Collection& set) {
    const cratewise_collection* collection = set.get();
    Described found;
    for (std::size_t k = 0; k < set.size(); ++k) {
        const cratewise::Puzzle puzzle = set[k];
        for (const cratewise_part part :
             {CRATEWISE_PART_ABOVE_MAP, CRATEWISE_PART_MAP, CRATEWISE_PART_BELOW_MAP}) {
            const cratewise::ByteRange range = puzzle.range(part);
            for (std::size_t line = range.begin; line < range.end;) {
                const std::size_t next = cratewise_line_end(collection, line);
                found.bytes += cratewise_line_body_end(collection, line) - line;
                found.bytes += next - line;
                ++found.lines;
                line = next;
            }
        }
        found.bytes += puzzle.width() + puzzle.height() + puzzle.boxes() + puzzle.goals() +
                       puzzle.players() + (puzzle.is_hexoban() ? 1 : 0);
    }
    return found;
}
#endif

}  // namespace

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
#if CRATEWISE_TIMING_DESCRIBES
    double best_description = 0;
    Described described;
#endif
    for (long r = 0; r < rounds; ++r) {
        const auto start = std::chrono::steady_clock::now();
#if CRATEWISE_TIMING_DESCRIBES
        const cratewise::Collection set(text.data(), text.size());
        const double ms = milliseconds_since(start);
        puzzles = set.size();
#else
        const cratewise::CollectionLayout layout = cratewise::find_puzzles(text.data(), text.size());
        const double ms = milliseconds_since(start);
        puzzles = layout.puzzles.size();
#endif
        std::printf("round %.3f\n", ms);
        if (r == 0 || ms < best) best = ms;
#if CRATEWISE_TIMING_DESCRIBES
        const auto description_start = std::chrono::steady_clock::now();
        described = describe(set);
        const double description_ms = milliseconds_since(description_start);
        std::printf("describe round %.3f\n", description_ms);
        if (r == 0 || description_ms < best_description) best_description = description_ms;
#endif
    }
    std::printf("best %.3f\npuzzles %zu\n", best, puzzles);
#if CRATEWISE_TIMING_DESCRIBES
    std::printf("describe best %.3f\ndescribed %zu lines %zu bytes\n", best_description,
                described.lines, described.bytes);
#endif
    return 0;
}
