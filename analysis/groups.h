// SPDX-License-Identifier: MIT
// The one walk from an analysed line table to its puzzles: each puzzle's
// group is the run of lines carrying its number, and its map is the run's
// block of map lines. The header search and the layouts both take their
// puzzles from here.
#pragma once

#include <cstddef>

#include "line_table.h"

namespace cratewise {

// Lines [first, end) of the table form one puzzle's group, and lines
// [map_first, map_end) its map, with first <= map_first <= map_end <= end.
struct GroupLines {
    PuzzleNumber puzzle;
    std::size_t first;
    std::size_t map_first;
    std::size_t map_end;
    std::size_t end;
};

// Calls visit(const GroupLines&) for each group, in file order. The table's
// end sentinel carries no puzzle, so it stops the last group.
template <typename Visit>
void for_each_group(const LineEntry* table, std::size_t count, Visit visit) {
    for (std::size_t p = 0; p < count;) {
        const PuzzleNumber puzzle = table[p].puzzle;
        if (puzzle == 0) {
            ++p;
            continue;
        }
        GroupLines group{puzzle, p, p, p, p};
        while (table[p].puzzle == puzzle && !is_map_line(table[p])) ++p;
        group.map_first = p;
        while (table[p].puzzle == puzzle && is_map_line(table[p])) ++p;
        group.map_end = p;
        while (table[p].puzzle == puzzle) ++p;
        group.end = p;
        visit(group);
    }
}

}  // namespace cratewise
