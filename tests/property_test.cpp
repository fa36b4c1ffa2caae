// SPDX-License-Identifier: MIT
// Analyses many generated collections and checks what must hold for any input.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/analysis_invariants.h"

namespace cratewise {
namespace {

// Line shapes that the grouping rules treat differently.
const char* const kLineShapes[] = {
    "#####",
    "#@$.#",
    "  #  ",
    "#-@-#",
    "__#__",
    "****",
    "",
    " ",
    "\t",
    ";",
    "; 12",
    "Title",
    "Author: someone",
    "----------",
    "\x80\xFF",
    "#\t#",
    " ;",
    "$$",
    // Longer than a 64-byte block.
    "#                                                                      .$@#",
    ";                                                                       ",
    "#-----------------------------------------------------------------------#",
};
const char* const kTerminators[] = {"\n", "\r\n", "\r", "\n\r"};

std::string generate_collection(std::mt19937_64& random) {
    std::string text;
    const std::size_t lines = random() % 60;
    const char* terminator = kTerminators[random() % std::size(kTerminators)];
    for (std::size_t i = 0; i < lines; ++i) {
        text += kLineShapes[random() % std::size(kLineShapes)];
        // Now and then a different line end, to mix them within one file.
        text += random() % 10 == 0 ? kTerminators[random() % std::size(kTerminators)] : terminator;
    }
    if (random() % 4 == 0 && !text.empty()) text.pop_back();  // drop the final terminator
    return text;
}

TEST(AnalysisProperties, HoldForGeneratedCollections) {
    std::mt19937_64 random(20261222);
    std::size_t with_header = 0, split = 0;
    for (int round = 0; round < 20000; ++round) {
        const std::string text = generate_collection(random);
        TableAnalysis analysis;
        ASSERT_EQ(testing::check_analysis(text, &analysis), "") << "round " << round << " text:\n"
                                                                << text;
        split += analysis.puzzles >= 2;
        with_header += analysis.header_length > 0;
    }
    // The generator must reach the interesting shapes, or the test proves little.
    EXPECT_GT(split, 5000u);
    EXPECT_GT(with_header, 1000u);
}


}  // namespace
}  // namespace cratewise
