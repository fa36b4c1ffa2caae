// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes through the whole analysis, compares every line with
// the reference model and what every puzzle says (its key lines, read from
// its start and from lines within it, its title and author) with the key
// model, its grid, variant, player and problems with the grid model, and
// aborts on the first difference.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "tests/analysis_invariants.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The gate's own test: a model that is wrong must be caught at once.
    const char* broken = std::getenv("CRATEWISE_FUZZ_BREAK_MODEL");
    if (broken && std::string_view(broken) == "keys") {
        cratewise::reference::g_break_keys = true;  // the key model alone
    } else if (broken && std::string_view(broken) == "grid") {
        cratewise::reference::g_break_grid = true;  // the grid model alone
    } else {
        cratewise::reference::break_model_as(broken);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    const std::string broken = cratewise::testing::check_analysis(text);
    if (!broken.empty()) {
        std::fprintf(stderr, "invariant broken: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
