// SPDX-License-Identifier: MIT
// A level's canonical text and identity, worked out when asked for from the
// puzzle's grid (puzzle_grid.h). The rules, as cratewise.h gives them:
//
// 1. The inside is the cells the player reaches through cells that are no
//    wall (boxes included). Every cell that is neither inside nor a wall
//    touching an inside cell becomes a space; "touching" is among the eight
//    surrounding squares (Sokoban), the six neighbours (Hexoban), or the
//    twelve triangles that share a side or a corner (Trioban).
// 2. The player moves to the first cell, in row-major order of each turned
//    grid, of the area it walks without pushing: floor and goals.
// 3. Each symmetry of the grid gives a text: the grid turned, cut to the
//    rows and columns holding a cell that is no space, the player placed as
//    in step 2, each row without its trailing spaces, the rows joined by LF
//    with none after the last. The smallest text by bytes (unsigned, a
//    shorter text before any it begins) is the canonical text.
//    - Sokoban: the 8 turns and mirror images of the square grid.
//    - Hexoban: the 12 of the hexagonal grid, in its layout of a tile every
//      other column (see turn_sixth in the .cpp). A grid taken as
//      it stands whose tiles lie in both layouts at once (row + column odd
//      for some, even for others) has only 4 of them that keep it a grid of
//      rows and columns: as it stands, mirrored left to right, top to
//      bottom, and both (turned half way).
//    - Trioban: the grid as it stands and mirrored left to right, each
//      triangle keeping its direction: where the cut would start on a cell
//      whose row + column differs in evenness from the original, one column
//      fewer is cut on the left (a column of spaces when none is left).
// 4. The identity is the 64-bit FNV-1a hash of the canonical text's bytes:
//    offset basis 0xcbf29ce484222325, prime 0x100000001b3.
// A puzzle with no player, more than one, or walls that do not close it
// (the problems NO_PLAYER, MANY_PLAYERS and OPEN of puzzle_problems.h) has
// no inside: step 3 alone, on its grid as it stands, gives its text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "collection_object.h"
#include "cratewise/cratewise.h"

namespace cratewise {

// 64-bit FNV-1a of the bytes.
constexpr std::uint64_t kFnvOffsetBasis = 0xcbf29ce484222325u;
constexpr std::uint64_t kFnvPrime = 0x100000001b3u;
std::uint64_t fnv1a_64(const char* bytes, std::size_t length);

struct CanonicalText {
    // The thread's own copy: valid until the thread's next call here.
    std::string_view text;
    bool as_it_stands = false;  // from the grid as it stands, not its inside
};

// Puzzle k's canonical text (k must be in range): CRATEWISE_OK, or
// CRATEWISE_ERROR_NO_MEMORY when the grid or the texts do not fit in memory
// or in a size_t. The last text a thread worked out is kept, so that asking
// for its size and then its bytes works it out once. Never throws.
cratewise_status canonical_text(const cratewise_collection& set, std::size_t k,
                                CanonicalText& out);

// Puzzle k's identity, the hash of its canonical text, and whether that
// text is of the grid as it stands; the statuses are canonical_text's. A
// narrow Sokoban map's is hashed as its text is read, which is never kept.
cratewise_status puzzle_identity(const cratewise_collection& set, std::size_t k,
                                 std::uint64_t& identity, bool& as_it_stands);

}  // namespace cratewise
