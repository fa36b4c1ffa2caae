// SPDX-License-Identifier: MIT
// Compiled with AVX2 enabled where the compiler can target it; only called
// when the processor has it.
#include "line_scan_avx2.h"

#include "line_scan.h"

namespace cratewise {

#if defined(__AVX2__) && defined(__BMI__) && defined(__BMI2__)

bool avx2_available() {
    // Every processor with AVX2 has BMI1 and BMI2 as well, but ask anyway:
    // the build uses all three.
    static const bool available = __builtin_cpu_supports("avx2") &&
                                  __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
    return available;
}

std::size_t count_lines_avx2(const char* data, std::size_t length) {
    return count_lines_here(data, length);
}

void classify_lines_avx2(LineEntry* table, std::size_t count, const char* data,
                         std::size_t length) {
    classify_lines_here<false>(table, count, data, length);
}

PuzzleNumber classify_and_number_lines_avx2(LineEntry* table, std::size_t count, const char* data,
                                            std::size_t length) {
    return classify_lines_here<true>(table, count, data, length);
}

BlockMasks block_masks_of_avx2(const unsigned char* p) { return block_masks_avx2(p); }

#else

bool avx2_available() { return false; }
std::size_t count_lines_avx2(const char* data, std::size_t length) {
    return count_lines_here(data, length);
}
void classify_lines_avx2(LineEntry* table, std::size_t count, const char* data,
                         std::size_t length) {
    classify_lines_here<false>(table, count, data, length);
}

PuzzleNumber classify_and_number_lines_avx2(LineEntry* table, std::size_t count, const char* data,
                                            std::size_t length) {
    return classify_lines_here<true>(table, count, data, length);
}
BlockMasks block_masks_of_avx2(const unsigned char* p) { return block_masks(p, kBlockBytes); }

#endif

}  // namespace cratewise
