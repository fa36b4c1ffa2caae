// SPDX-License-Identifier: MIT
// The canonical text off rows of bits with AVX2, BMI1, BMI2, LZCNT and
// POPCNT, where the build compiles it with them
// (CRATEWISE_BIT_ROWS_HAVE_AVX2); only called when the collection's scan
// path is AVX2, which the processor then has. Elsewhere its calls are
// those of the baseline build, never reached.
#include "identity_from_bit_rows.h"

#if defined(CRATEWISE_BIT_ROWS_HAVE_AVX2)
#define CRATEWISE_BIT_ROWS_ISA avx2
#include "identity_from_bit_rows_code.h"

namespace cratewise {
bool bit_rows_have_avx2() { return true; }
}  // namespace cratewise
#else
namespace cratewise {

bool bit_rows_have_avx2() { return false; }

namespace avx2 {
bool bit_row_turns(const PuzzleWalk& walk, BitRowTurns& turns) {
    return baseline::bit_row_turns(walk, turns);
}
std::uint64_t bit_row_identity(BitRowTurns& turns) { return baseline::bit_row_identity(turns); }
void bit_row_text(BitRowTurns& turns, std::vector<char>& text, std::size_t& length) {
    baseline::bit_row_text(turns, text, length);
}
}  // namespace avx2

}  // namespace cratewise
#endif
