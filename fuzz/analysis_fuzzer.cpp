// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes through the whole analysis and aborts on the first
// broken invariant.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "tests/analysis_invariants.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    using namespace cratewise;
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    const std::string broken = testing::check_analysis(text);
    if (!broken.empty()) {
        std::fprintf(stderr, "invariant broken: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
