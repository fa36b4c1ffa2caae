// SPDX-License-Identifier: MIT
// A reproducible collection of any size: a set header, then puzzles with a
// title, sometimes author and comment lines, a blank line, a 6 to 20 row map
// and notes, one blank line between puzzles. Or, with titles_touch, the
// layout of sets that write each title directly above its map: no blank
// line and no notes between puzzles.
#pragma once

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

namespace cratewise::bench {

struct GeneratorOptions {
    std::uint64_t puzzles = 0;
    bool crlf = false;
    std::uint64_t seed = 1;
    // When not 0, each puzzle's solution line has this many moves: gigabytes
    // of input without millions of files.
    std::uint64_t notes_bytes = 0;
    bool titles_touch = false;
};

// What a correct split of the generated collection must produce.
struct GeneratorSummary {
    std::uint64_t header_bytes = 0;
    std::uint64_t grouped_bytes = 0;  // all puzzle groups together
    std::uint64_t middle = 0;         // a puzzle from the middle, and its group
    std::uint64_t middle_begin = 0;
    std::uint64_t middle_size = 0;
};

// Calls sink(const std::string&) with consecutive pieces of the text.
template <typename Sink>
GeneratorSummary generate_collection(const GeneratorOptions& options, Sink&& sink) {
    // Raw engine output only: distributions differ between standard libraries.
    std::mt19937_64 random(options.seed);
    auto below = [&](std::uint64_t n) { return random() % n; };
    const char* eol = options.crlf ? "\r\n" : "\n";
    std::uint64_t written = 0;
    std::string piece;
    auto line = [&](const std::string& text) {
        piece += text;
        piece += eol;
        if (piece.size() > (1u << 20)) {
            written += piece.size();
            sink(piece);
            piece.clear();
        }
    };
    auto position = [&] { return written + piece.size(); };

    GeneratorSummary summary;
    line("Generated Collection");
    line("Made by bench/gen with seed " + std::to_string(options.seed));
    line("Author: Nobody in particular");
    line("");
    summary.header_bytes = position();

    summary.middle = (options.puzzles + 1) / 2;
    const char* const interior = "  ..$$*@+     ";
    const std::size_t interior_size = std::strlen(interior);
    for (std::uint64_t k = 1; k <= options.puzzles; ++k) {
        if (k > 1 && !options.titles_touch) line("");
        const std::uint64_t begin = position();
        line("; " + std::to_string(k) + " Generated puzzle");
        if (below(3) == 0) line("Author: Gen Erator");
        if (below(4) == 0) line("Comment: made for timing, not for solving");
        if (!options.titles_touch) line("");
        const std::uint64_t rows = 6 + below(15), width = 6 + below(15);
        line(std::string(width, '#'));
        for (std::uint64_t r = 2; r < rows; ++r) {
            std::string row(width, '#');
            for (std::uint64_t c = 1; c + 1 < width; ++c) row[c] = interior[below(interior_size)];
            line(row);
        }
        line(std::string(width, '#'));
        if (options.titles_touch) {
            const std::uint64_t size = position() - begin;
            summary.grouped_bytes += size;
            if (k == summary.middle) summary.middle_begin = begin, summary.middle_size = size;
            continue;
        }
        std::string solution = "Solution: ";
        const std::uint64_t moves = options.notes_bytes ? options.notes_bytes : 20 + below(60);
        for (std::uint64_t m = 0; m < moves; ++m) solution += "lurdLURD"[below(8)];
        line(solution);
        if (below(2) == 0) line("Date: 2026-12-22");
        const std::uint64_t size = position() - begin;
        summary.grouped_bytes += size;
        if (k == summary.middle) summary.middle_begin = begin, summary.middle_size = size;
    }
    if (!piece.empty()) sink(piece);
    return summary;
}

inline std::string generated_collection(const GeneratorOptions& options) {
    std::string text;
    generate_collection(options, [&](const std::string& piece) { text += piece; });
    return text;
}

}  // namespace cratewise::bench
