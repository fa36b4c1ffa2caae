// SPDX-License-Identifier: MIT
// The floor for a split: the least any program must do to write the same
// files with the same bytes. It reads the input and a plan of byte ranges
// made beforehand, then only names, opens, writes and closes each file.
//
//   floor --plan INPUT PLAN   works out the ranges (untimed) and saves them
//   floor INPUT PLAN          writes the files into the current directory
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cratewise/collection.h"
#include "puzzle_writer.h"

namespace {

std::string read_all(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int make_plan(const char* input, const char* plan_path) {
    const std::string text = read_all(input);
    const cratewise::Collection set(text);
    std::vector<std::uint64_t> plan = {set.header().end, set.size()};
    for (std::size_t k = 0; k < set.size(); ++k) {
        plan.push_back(set[k].whole().begin);
        plan.push_back(set[k].whole().end);
    }
    std::ofstream out(plan_path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(plan.data()),
              static_cast<std::streamsize>(plan.size() * sizeof plan[0]));
    return out ? 0 : 1;
}

int write_files(const char* input, const char* plan_path) {
    const int in = open(input, O_RDONLY);
    struct stat status;
    if (in < 0 || fstat(in, &status) != 0) return 1;
    std::vector<char> text(static_cast<std::size_t>(status.st_size));
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t got = read(in, text.data() + done, text.size() - done);
        if (got <= 0) return 1;
        done += static_cast<std::size_t>(got);
    }
    close(in);
    const std::string plan_bytes = read_all(plan_path);
    std::vector<std::uint64_t> plan(plan_bytes.size() / sizeof(std::uint64_t));
    std::memcpy(plan.data(), plan_bytes.data(), plan.size() * sizeof plan[0]);

    const std::uint64_t header = plan[0], puzzles = plan[1];
    cratewise::PuzzleFileNames names(input, static_cast<std::uint64_t>(puzzles), "xsb");
    for (std::uint64_t k = 0; k < puzzles; ++k) {
        const std::uint64_t begin = plan[2 + 2 * k], end = plan[3 + 2 * k];
        const int fd = open(names.name_for(static_cast<std::uint64_t>(k + 1)),
                            O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        iovec blocks[2] = {{text.data(), header}, {text.data() + begin, end - begin}};
        const auto size = static_cast<ssize_t>(header + end - begin);
        if (fd < 0 || writev(fd, blocks, 2) != size || close(fd) != 0) return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--plan") == 0) return make_plan(argv[2], argv[3]);
    if (argc == 3) return write_files(argv[1], argv[2]);
    std::fprintf(stderr, "usage: floor [--plan] INPUT PLAN\n");
    return 2;
}
