// SPDX-License-Identifier: MIT
// A Hexoban map with the player in the middle, a box next to it in each of
// the six directions and floor beyond each box; and each direction's push,
// worked out by hand as the rows it changes. The game's tests and the
// opened card's play it alike.
export const HEX_START = [
    ' # # # # # # # #',
    '#               #',
    ' #     $ $     #',
    '#     $ @ $     #',
    ' #     $ $     #',
    '#               #',
    ' # # # # # # # #',
];

export const HEX_PUSHES = {
    'left': { 3: '#   $ @   $     #' },
    'right': { 3: '#     $   @ $   #' },
    'up-left': { 1: '#     $         #', 2: ' #     @ $     #', 3: '#     $   $     #' },
    'up-right': { 1: '#         $     #', 2: ' #     $ @     #', 3: '#     $   $     #' },
    'down-left': { 3: '#     $   $     #', 4: ' #     @ $     #', 5: '#     $         #' },
    'down-right': { 3: '#     $   $     #', 4: ' #     $ @     #', 5: '#         $     #' },
};

// The rows after a push.
export const pushedRows = (direction) => HEX_START.map((row, r) => HEX_PUSHES[direction][r] ?? row);
