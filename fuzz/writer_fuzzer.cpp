// SPDX-License-Identifier: MIT
// Splits arbitrary bytes into files in a scratch directory and checks that
// the files are exactly those the reference model says a split writes.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "collection_loader.h"
#include "testing/models/reference_model.h"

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
int home = -1;  // the directory libFuzzer was started in, with its corpus paths

void remove_scratch() {
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    cratewise::reference::break_model_as(std::getenv("CRATEWISE_FUZZ_BREAK_MODEL"));
    // Each job has a scratch directory of its own.
    char pattern[] = "/tmp/cratewise-fuzz-XXXXXX";
    if (!mkdtemp(pattern)) fail("no scratch directory");
    scratch = pattern;
    std::atexit(remove_scratch);
    home = open(".", O_RDONLY | O_DIRECTORY);
    if (home < 0) fail("cannot hold on to the working directory");
    // The split's messages are not checked here; libFuzzer reports on stderr.
    if (!std::freopen("/dev/null", "w", stdout)) fail("cannot silence stdout");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    using namespace cratewise;
    const char* data = reinterpret_cast<const char*>(bytes);
    for (const auto& entry : fs::directory_iterator(scratch)) fs::remove(entry.path());

    // The split writes into the current directory: go there only for it, so
    // libFuzzer's own relative paths keep working.
    if (chdir(scratch.c_str()) != 0) fail("cannot enter the scratch directory");
    RunSettings settings;
    settings.quiet = true;
    const int status = split_collection("fuzz.txt", data, size, settings);
    std::fflush(stdout);
    if (fchdir(home) != 0) fail("cannot return to the working directory");
    const std::string_view text(data, size);
    const reference::Model model = reference::analyse(text);
    // A text that does not split may be in another form of levels, which
    // the split names and refuses with EINVAL, writing nothing; the
    // format's own tests say which texts those are.
    if (status != 0 && !(status == EINVAL && model.puzzles < 2)) {
        fail("split failed with status " + std::to_string(status));
    }
    const std::map<std::string, std::string> expected = reference::files(text, model, "fuzz");
    std::map<std::string, std::string> written;
    for (const auto& entry : fs::directory_iterator(scratch)) {
        written[entry.path().filename().string()] = read_file(entry.path());
    }
    if (written.size() != expected.size()) {
        fail(std::to_string(written.size()) + " files, the model expects " +
             std::to_string(expected.size()));
    }
    for (const auto& [name, content] : expected) {
        const auto file = written.find(name);
        if (file == written.end()) fail("no file " + name);
        if (file->second != content) fail("file " + name + " differs from the model's");
    }
    return 0;
}
