// SPDX-License-Identifier: MIT
// What the library gives the game beside the grid, read here from rows
// written by hand: the players and boxes, and the one player's cell. The
// tests of the game share it so that they all read a map the same way.
export function factsOf(rows) {
    let players = 0;
    let boxes = 0;
    let player = null;
    rows.forEach((row, r) => [...row].forEach((ch, c) => {
        if (ch === '@' || ch === '+') {
            ++players;
            player = { row: r, column: c };
        }
        if (ch === '$' || ch === '*') ++boxes;
    }));
    return { players, boxes, player: players === 1 ? player : null, trioban: false };
}
