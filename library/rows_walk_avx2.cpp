// SPDX-License-Identifier: MIT
// The rows-of-bits walk with AVX2, BMI1, BMI2, LZCNT and POPCNT, where the
// build compiles it with them (CRATEWISE_ROWS_WALK_HAS_AVX2); it is only
// called when the collection's scan path is AVX2, which the processor then
// has. Elsewhere its calls are those of the baseline build, never reached.
#include "rows_walk.h"

#if defined(CRATEWISE_ROWS_WALK_HAS_AVX2)
#define CRATEWISE_ROWS_WALK_ISA avx2
#include "rows_walk_code.h"

namespace cratewise {
bool rows_walk_has_avx2() { return true; }
}  // namespace cratewise
#else
namespace cratewise {

bool rows_walk_has_avx2() { return false; }

namespace avx2 {
bool walk_row_cells(PuzzleWalk& walk, const RowCells& given, const std::uint64_t* players) {
    return baseline::walk_row_cells(walk, given, players);
}
void row_cells_of_copy(PuzzleWalk& walk, RowCells& cells_out) {
    baseline::row_cells_of_copy(walk, cells_out);
}
bool walk_text(const cratewise_collection& set, const PuzzleBounds& puzzle, PuzzleWalk& walk) {
    return baseline::walk_text(set, puzzle, walk);
}
}  // namespace avx2

}  // namespace cratewise
#endif
