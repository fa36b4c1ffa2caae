// SPDX-License-Identifier: MIT
// The C++ side of python/bench.py: reads a collection file, makes a
// cratewise::Collection of it and touches every puzzle's map rows through
// <cratewise/collection.h>, as the Python benchmark does through the
// package, and prints the time of each step in seconds.
//
//   touch_rows FILE
#include <cratewise/collection.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: touch_rows FILE\n");
        return 2;
    }
    using Clock = std::chrono::steady_clock;
    const auto seconds = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double>(b - a).count();
    };
    const Clock::time_point start = Clock::now();
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) return 1;
    in.seekg(0, std::ios::end);
    std::string text(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    const Clock::time_point read = Clock::now();
    const cratewise::Collection set(text);
    const Clock::time_point analysed = Clock::now();
    // Every row as a string_view of the text, its bytes summed so that no
    // row can be left out.
    std::size_t rows = 0, bytes = 0, sum = 0;
    for (std::size_t k = 0; k < set.size(); ++k) {
        for (const cratewise::ByteRange row : set[k].lines(CRATEWISE_PART_MAP)) {
            const std::string_view view(text.data() + row.begin, row.size());
            ++rows;
            bytes += view.size();
            sum += static_cast<unsigned char>(view.empty() ? 0 : view.front());
        }
    }
    const Clock::time_point touched = Clock::now();
    std::printf("{\"read\": %.6f, \"analyse\": %.6f, \"touch\": %.6f, \"puzzles\": %zu, "
                "\"rows\": %zu, \"row_bytes\": %zu, \"check\": %zu}\n",
                seconds(start, read), seconds(read, analysed), seconds(analysed, touched),
                set.size(), rows, bytes, sum);
    return 0;
}
