// SPDX-License-Identifier: MIT
// Compiled with AVX2, BMI1 and BMI2 enabled where the compiler can target
// them; only called when the processor has them. Where it cannot, this is a
// second copy of the baseline scan that avx2_available() keeps unused.
#include "line_scan.h"
#include "line_scan_avx2.h"

namespace cratewise {

bool avx2_available() {
#if defined(__AVX2__) && defined(__BMI__) && defined(__BMI2__)
    // Every processor with AVX2 has BMI1 and BMI2 as well, but ask anyway:
    // the build uses all three.
    static const bool available = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                                  __builtin_cpu_supports("bmi2");
    return available;
#else
    return false;
#endif
}

std::size_t count_lines_avx2(const char* data, std::size_t length) {
    return count_lines_here(data, length);
}

void classify_lines_avx2(LineEntry* table, std::size_t count, const char* data,
                         std::size_t length) {
    classify_lines_here<false>(table, table + count, data, length);
}

ClassifiedLines classify_and_number_lines_avx2(LineEntry* table, std::size_t capacity,
                                               const char* data, std::size_t length) {
    return classify_lines_here<true>(table, table + capacity, data, length);
}

BlockMasks block_masks_of_avx2(const unsigned char* p) { return block_masks(p, kBlockBytes); }

}  // namespace cratewise
