// SPDX-License-Identifier: MIT
// Splits arbitrary bytes into files in a scratch directory and checks that
// each file holds exactly the header and its puzzle's group.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "collection_loader.h"
#include "cratewise/collection.h"

namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "writer fuzzer: %s\n", why.c_str());
    std::abort();
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path scratch;

void remove_scratch() {
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
}

}  // namespace

// The split writes into the current directory, so the whole run moves into
// a scratch one.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/cratewise-fuzz-XXXXXX";
    if (!mkdtemp(pattern) || chdir(pattern) != 0) fail("no scratch directory");
    scratch = pattern;
    std::atexit(remove_scratch);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    using namespace cratewise;
    const char* data = reinterpret_cast<const char*>(bytes);
    for (const auto& entry : fs::directory_iterator(".")) fs::remove(entry.path());

    RunSettings settings;
    settings.quiet = true;
    std::FILE* silenced = std::freopen("/dev/null", "w", stdout);  // messages are not checked here
    const int status = split_collection("fuzz.txt", data, size, settings);
    std::fflush(stdout);
    (void)silenced;
    if (status != 0) fail("split failed with status " + std::to_string(status));

    const CollectionLayout layout = find_puzzles(data, size);
    const std::string header(data, layout.header.end);
    const std::size_t puzzles = layout.splits ? layout.puzzles.size() : 0;
    const std::size_t width = std::to_string(puzzles).size();
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(".")) (void)entry, ++files;
    if (files != puzzles) fail("wrong number of files");
    for (std::size_t k = 0; k < puzzles; ++k) {
        std::string number = std::to_string(k + 1);
        number.insert(0, width - number.size(), '0');
        const ByteRange& group = layout.puzzles[k].whole;
        if (read_file("fuzz_" + number + ".xsb") !=
            header + std::string(data + group.begin, group.size())) {
            fail("file " + number + " differs from header plus group");
        }
    }
    return 0;
}
