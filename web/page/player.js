// SPDX-License-Identifier: MIT
// Playing one map, with no page around it: the player walks and pushes one
// box at a time, every step can be undone and redone, and the map is solved
// when every box stands on a goal. The map is the library's grid of the
// puzzle and its player's cell, and a position reads back as grid rows.
// On a square grid the player steps one column or one row; in Hexoban's
// text layout a tile stands in every other column and alternate rows are
// shifted by one, so a step is two columns along a row or one column and
// one row aslant. What each cell is comes from cell_kinds.js.
'use strict';

/* global cellKind, cellHasBox, cellHasGoal, CELL_NOTHING, CELL_WALL, CELL_FLOOR, CELL_GOAL, CELL_BOX,
   CELL_BOX_ON_GOAL, CELL_PLAYER, CELL_PLAYER_ON_GOAL, CELL_CHARACTERS */

// Maps of up to this many cells (the longest row times the rows) are
// played; the same budget draws a card's map tile by tile, so every map
// played is drawn in tiles and redrawn at each step for little.
const PLAY_CELL_LIMIT = 10_000;

const SQUARE_STEPS = {
    up: [-1, 0],
    down: [1, 0],
    left: [0, -1],
    right: [0, 1],
};
const HEX_STEPS = {
    'up-left': [-1, -1],
    'up-right': [-1, 1],
    left: [0, -2],
    right: [0, 2],
    'down-left': [1, -1],
    'down-right': [1, 1],
};

function gameSteps(hex) {
    return hex ? HEX_STEPS : SQUARE_STEPS;
}

// Why a map of width by height cells is too large to be played, in words
// that follow "it", or null: known from the map's size alone, before its
// rows are at hand.
function tooLargeToPlay(width, height) {
    if (width * height <= PLAY_CELL_LIMIT) return null;
    return `has ${(width * height).toLocaleString('en-US')} cells, more than the ` +
           `${PLAY_CELL_LIMIT.toLocaleString('en-US')} a map can have to be played here`;
}

// Why the grid cannot be played, in words that follow "it", or null. The
// map's facts are the library's: players, boxes, and its one player's cell
// (null with none or more than one).
function unplayableReason(rows, { player, players, boxes, trioban }) {
    const width = rows.reduce((longest, row) => Math.max(longest, row.length), 0);
    const tooLarge = tooLargeToPlay(width, rows.length);
    if (tooLarge !== null) return tooLarge;
    if (trioban) return 'is a Trioban puzzle, whose triangles this page does not play';
    for (const row of rows) {
        for (const ch of row) {
            if (cellKind(ch) === CELL_NOTHING) return `holds '${ch}', which is no map character`;
        }
    }
    if (players === 0) return 'has no player';
    if (player === null) return `has ${players} players, and only one can be moved`;
    if (boxes === 0) return 'has no box to push';
    return null;
}

// What lies under a cell's box or player: a wall, a goal or floor.
function groundOf(kind) {
    if (cellHasGoal(kind)) return CELL_CHARACTERS[CELL_GOAL];
    return CELL_CHARACTERS[kind === CELL_WALL ? CELL_WALL : CELL_FLOOR];
}

// A game of the library's grid rows (one character a cell) and facts
// ({ player, players, boxes, trioban }), or { playable: false, reason } for
// a map that cannot be played. What lies under the boxes and the player is
// kept apart from them.
function newGame(rows, facts, hex) {
    const reason = unplayableReason(rows, facts);
    if (reason !== null) return { playable: false, reason };
    const under = rows.map((row) => [...row].map((ch) => groundOf(cellKind(ch))));
    const game = {
        playable: true,
        hex,
        start: rows.slice(),
        startPlayer: [facts.player.row, facts.player.column],
        under,
        boxes: null,
        player: null,
        moves: 0,
        pushes: 0,
        // Each step taken, as [direction, pushed]; the undone ones wait to be redone.
        done: [],
        undone: [],
    };
    placeStart(game);
    return game;
}

function placeStart(game) {
    game.boxes = game.start.map((row) => [...row].map((ch) => cellHasBox(cellKind(ch))));
    game.player = game.startPlayer.slice();
    game.moves = 0;
    game.pushes = 0;
}

// A cell past the end of its row, or above or below the map, is no floor:
// the player stays within the text.
function isOpen(game, r, c) {
    const row = game.under[r];
    return row !== undefined && c >= 0 && c < row.length && row[c] !== CELL_CHARACTERS[CELL_WALL];
}

function hasBox(game, r, c) {
    return game.boxes[r] !== undefined && game.boxes[r][c] === true;
}

// One step the player can take: 'moved', 'pushed', or null where a wall, a
// box that cannot move, or the map's edge is in the way.
function tryStep(game, direction) {
    const step = gameSteps(game.hex)[direction];
    if (!step) return null;
    const [dr, dc] = step;
    const [r, c] = game.player;
    const [r1, c1] = [r + dr, c + dc];
    if (!isOpen(game, r1, c1)) return null;
    let pushed = false;
    if (hasBox(game, r1, c1)) {
        const [r2, c2] = [r1 + dr, c1 + dc];
        if (!isOpen(game, r2, c2) || hasBox(game, r2, c2)) return null;
        game.boxes[r1][c1] = false;
        game.boxes[r2][c2] = true;
        pushed = true;
    }
    game.player = [r1, c1];
    ++game.moves;
    if (pushed) ++game.pushes;
    game.done.push([direction, pushed]);
    return pushed ? 'pushed' : 'moved';
}

// A step taken by the player: a new one forgets the steps undone before it.
function gameStep(game, direction) {
    const result = tryStep(game, direction);
    if (result !== null) game.undone = [];
    return result;
}

function gameUndo(game) {
    const last = game.done.pop();
    if (!last) return false;
    const [direction, pushed] = last;
    const [dr, dc] = gameSteps(game.hex)[direction];
    const [r, c] = game.player;
    if (pushed) {
        game.boxes[r + dr][c + dc] = false;
        game.boxes[r][c] = true;
        --game.pushes;
    }
    game.player = [r - dr, c - dc];
    --game.moves;
    game.undone.push(direction);
    return true;
}

function gameRedo(game) {
    const direction = game.undone.pop();
    if (direction === undefined) return false;
    tryStep(game, direction);
    return true;
}

// Back to the start, as if every step were undone: they can all be redone.
function gameReset(game) {
    while (game.done.length > 0) game.undone.push(game.done.pop()[0]);
    placeStart(game);
}

function gameSolved(game) {
    let boxes = 0;
    for (let r = 0; r < game.boxes.length; ++r) {
        for (let c = 0; c < game.boxes[r].length; ++c) {
            if (!game.boxes[r][c]) continue;
            if (game.under[r][c] !== CELL_CHARACTERS[CELL_GOAL]) return false;
            ++boxes;
        }
    }
    return boxes > 0;
}

// The position as grid rows, each as long as it was at the start.
function gameRows(game) {
    const [pr, pc] = game.player;
    return game.under.map((row, r) => row.map((ground, c) => {
        const goal = ground === CELL_CHARACTERS[CELL_GOAL];
        if (r === pr && c === pc) return CELL_CHARACTERS[goal ? CELL_PLAYER_ON_GOAL : CELL_PLAYER];
        if (game.boxes[r][c]) return CELL_CHARACTERS[goal ? CELL_BOX_ON_GOAL : CELL_BOX];
        return ground;
    }).join(''));
}
