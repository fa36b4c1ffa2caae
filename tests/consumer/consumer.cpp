// SPDX-License-Identifier: MIT
// A program outside the project that uses the installed library as any other
// C++ program would: it splits a collection into the files the cratewise
// tool writes, with its extension.
//
//   consumer COLLECTION        writes the tool's .xsb files into the current directory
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
    const cratewise::Collection set(text);
    if (!set.splits()) return 1;

    for (std::size_t k = 0; k < set.size(); ++k) {
        std::ofstream out(cratewise::puzzle_file_name(argv[1], "xsb", k + 1, set.size()),
                          std::ios::binary);
        out << set[k].file_bytes();
        if (!out) return 1;
    }
    std::printf("C++ consumer (library %s): %zu puzzles\n", cratewise::version(), set.size());
    return 0;
}
