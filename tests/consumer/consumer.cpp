// Prints the header and each puzzle of a collection as the library finds them.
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
    std::printf("%zu maps, header of %zu bytes\n", layout.map_blocks, layout.header.size());
    for (const cratewise::ByteRange& puzzle : layout.puzzles) {
        const std::string bytes = text.substr(puzzle.begin, puzzle.size());
        std::printf("puzzle at %zu, %zu bytes, first line: %s\n", puzzle.begin, puzzle.size(),
                    bytes.substr(0, bytes.find('\n')).c_str());
    }
    return 0;
}
