// Feeds arbitrary bytes through the whole analysis and aborts on the first
// broken invariant.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "tests/analysis_invariants.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    using namespace cratewise;
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    const std::size_t count = count_lines(text.data(), text.size());
    std::vector<LineEntry> table(count + 1);
    const TableAnalysis analysis = analyse_table(table.data(), count, text.data(), text.size());
    std::string broken = testing::check_tiling(text, table.data(), count);
    if (broken.empty()) broken = testing::check_classification(text, table.data(), count);
    if (broken.empty()) broken = testing::check_groups(table.data(), count, analysis);
    if (broken.empty())
        broken = testing::check_layout(text, find_puzzles(text.data(), text.size()));
    if (!broken.empty()) {
        std::fprintf(stderr, "invariant broken: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
