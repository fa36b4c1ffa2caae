// SPDX-License-Identifier: MIT
// Which of the sets chosen together puzzle g belongs to, puzzles being
// numbered on from one set to the next: starts[s] is the number of set s's
// first puzzle, and one more entry ends the last set. The page and its
// worker both number the puzzles so and both take this file, so that they
// always agree on where a puzzle stands.
'use strict';

/* exported setOfPuzzle */

function setOfPuzzle(starts, g) {
    let low = 0;
    let high = starts.length - 2;
    while (low < high) {
        const middle = (low + high + 1) >> 1;
        if (starts[middle] <= g) low = middle;
        else high = middle - 1;
    }
    return low;
}
