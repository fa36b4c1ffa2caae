// SPDX-License-Identifier: MIT
// A program outside the project that uses the installed library as any other
// C++ program would: it splits a collection into the files the cratewise
// tool writes (for a plain file name: no directory, one extension).
//
//   consumer COLLECTION        writes STEM_<k>.xsb into the current directory
#include <cratewise/collection.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: consumer COLLECTION\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const cratewise::CollectionLayout layout = cratewise::find_puzzles(text.data(), text.size());
    if (!layout.splits) return 1;

    std::string stem = argv[1];
    stem = stem.substr(stem.find_last_of('/') + 1);
    stem = stem.substr(0, stem.find_last_of('.'));
    const int width = static_cast<int>(std::to_string(layout.puzzles.size()).size());
    const std::string header = text.substr(0, layout.header.end);
    for (std::size_t k = 0; k < layout.puzzles.size(); ++k) {
        const cratewise::ByteRange& whole = layout.puzzles[k].whole;
        char number[32];
        std::snprintf(number, sizeof number, "_%0*zu.xsb", width, k + 1);
        std::ofstream out(stem + number, std::ios::binary);
        out << header << text.substr(whole.begin, whole.size());
        if (!out) return 1;
    }
    std::printf("C++ consumer (library %s): %zu puzzles\n", cratewise::version(),
                layout.puzzles.size());
    return 0;
}
