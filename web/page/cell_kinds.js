// SPDX-License-Identifier: MIT
// What each cell of a puzzle's grid is drawn and played as: the one place
// the page reads the bytes of a grid. The grid comes from the library
// (puzzle.grid), floor already written as a space and every row as wide as
// the map; this only names the kind of each byte. Both the page and its
// worker (which draws large maps as one picture) take this file.
// Kinds are numbered from the least to the most worth showing, so that
// where one pixel stands for several cells the highest kind is drawn.
'use strict';

const CELL_NOTHING = 0;
const CELL_FLOOR = 1;
const CELL_WALL = 2;
const CELL_GOAL = 3;
const CELL_BOX = 4;
const CELL_BOX_ON_GOAL = 5;
const CELL_PLAYER = 6;
const CELL_PLAYER_ON_GOAL = 7;

// The tile each kind is drawn with; floor has none of its own on a card.
const CELL_TILE_NAMES = [null, 'floor', 'wall', 'goal', 'box', 'box-on-goal', 'player', 'player-on-goal'];

// Kind by byte; 0 for a byte that is no cell of a map.
const CELL_KIND_OF_BYTE = (() => {
    const kinds = new Uint8Array(256);
    for (const [ch, kind] of [[' ', CELL_FLOOR], ['#', CELL_WALL], ['.', CELL_GOAL], ['$', CELL_BOX],
                              ['*', CELL_BOX_ON_GOAL], ['@', CELL_PLAYER], ['+', CELL_PLAYER_ON_GOAL]]) {
        kinds[ch.charCodeAt(0)] = kind;
    }
    return kinds;
})();

// The kind of a cell given as one character of a grid row (rows reach the
// page as Latin-1 strings, one character a byte).
function cellKind(ch) {
    const code = ch.charCodeAt(0);
    return code < 256 ? CELL_KIND_OF_BYTE[code] : CELL_NOTHING;
}

// The character a kind is written with in a position's rows; the inverse of cellKind.
const CELL_CHARACTERS = ['', ' ', '#', '.', '$', '*', '@', '+'];

const cellHasGoal = (kind) => kind === CELL_GOAL || kind === CELL_BOX_ON_GOAL || kind === CELL_PLAYER_ON_GOAL;
const cellHasBox = (kind) => kind === CELL_BOX || kind === CELL_BOX_ON_GOAL;
const cellHasPlayer = (kind) => kind === CELL_PLAYER || kind === CELL_PLAYER_ON_GOAL;
