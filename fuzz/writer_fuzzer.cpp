// SPDX-License-Identifier: MIT
// Splits arbitrary bytes into files kept in memory and checks that the
// files are exactly those the reference model says a split writes.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "collection_split.h"
#include "testing/models/reference_model.h"
#include "tests/memory_output_files.h"

namespace {

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "writer fuzzer: %s\n", why.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    cratewise::reference::break_model_as(std::getenv("CRATEWISE_FUZZ_BREAK_MODEL"));
    // The split's messages are not checked here; libFuzzer reports on stderr.
    if (!std::freopen("/dev/null", "w", stdout)) fail("cannot silence stdout");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    using namespace cratewise;
    const char* data = reinterpret_cast<const char*>(bytes);
    RunSettings settings;
    settings.quiet = true;
    MemoryOutputFiles files;
    const int status = split_collection("fuzz.txt", data, size, settings, files);
    std::fflush(stdout);
    const std::string_view text(data, size);
    const reference::Model model = reference::analyse(text);
    // A text that does not split may be in another form of levels, which
    // the split names and refuses with EINVAL, writing nothing; the
    // format's own tests say which texts those are.
    if (status != 0 && !(status == EINVAL && model.puzzles < 2)) {
        fail("split failed with status " + std::to_string(status));
    }
    const std::map<std::string, std::string> expected = reference::files(text, model, "fuzz");
    const std::map<std::string, std::string>& written = files.files();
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
