// SPDX-License-Identifier: MIT
// A tap on a cell of the map, as players of phones expect it: on a box next
// to the player it pushes that box one step; elsewhere the player walks to
// the cell by a shortest way that pushes nothing, when there is one. The
// steps are the game's own (player.js), so each can be undone.
'use strict';

/* global gameSteps, isOpen, hasBox, HEX_HEIGHT, HEX_ROW_STEP */

// The steps of a shortest walk from the player to (row, column) over open
// cells without boxes; [] when the player stands there, null when no such
// walk exists.
function walkTo(game, row, column) {
    const [startRow, startColumn] = game.player;
    if (startRow === row && startColumn === column) return [];
    if (!isOpen(game, row, column) || hasBox(game, row, column)) return null;
    const steps = Object.entries(gameSteps(game.hex));
    const key = (r, c) => `${r},${c}`;
    // Each cell reached, with the cell and step it was reached from.
    const cameFrom = new Map([[key(startRow, startColumn), null]]);
    let frontier = [[startRow, startColumn]];
    while (frontier.length > 0) {
        const next = [];
        for (const [r, c] of frontier) {
            for (const [direction, [dr, dc]] of steps) {
                const [r1, c1] = [r + dr, c + dc];
                const at = key(r1, c1);
                if (cameFrom.has(at) || !isOpen(game, r1, c1) || hasBox(game, r1, c1)) continue;
                cameFrom.set(at, [key(r, c), direction]);
                if (r1 === row && c1 === column) return pathBack(cameFrom, at);
                next.push([r1, c1]);
            }
        }
        frontier = next;
    }
    return null;
}

function pathBack(cameFrom, at) {
    const path = [];
    for (let step = cameFrom.get(at); step !== null; step = cameFrom.get(step[0])) path.push(step[1]);
    return path.reverse();
}

// The direction from the player to a neighbouring cell, or null when the
// cell is no neighbour.
function directionTo(game, row, column) {
    const [r, c] = game.player;
    for (const [direction, [dr, dc]] of Object.entries(gameSteps(game.hex))) {
        if (r + dr === row && c + dc === column) return direction;
    }
    return null;
}

// The steps a tap on (row, column) asks for: one push, a walk, or null for
// a tap that asks for nothing the game can do.
function tapSteps(game, row, column) {
    if (hasBox(game, row, column)) {
        const direction = directionTo(game, row, column);
        return direction === null ? null : [direction];
    }
    const walk = walkTo(game, row, column);
    return walk === null || walk.length === 0 ? null : walk;
}

// The cell of the grid under a point of the drawn map, in the units of the
// map's picture (one a square, or two text columns a hexagon): the cell
// whose centre is nearest, among those of the map's rows.
function cellAtPoint(game, x, y) {
    const hex = game.hex;
    const rowStep = hex ? HEX_ROW_STEP : 1;
    const height = hex ? HEX_HEIGHT : 1;
    const width = hex ? 2 : 1;
    const guess = Math.floor(y / rowStep);
    // Hexoban's tiles stand in every other column, shifted on alternate
    // rows: where the player's does.
    const parity = (game.player[0] + game.player[1]) % 2;
    let best = null;
    for (let r = guess - 1; r <= guess + 1; ++r) {
        if (r < 0 || r >= game.under.length) continue;
        for (let c = Math.floor(x) - 2; c <= Math.floor(x) + 1; ++c) {
            if (c < 0 || c >= game.under[r].length) continue;
            if (hex && (c + r) % 2 !== parity) continue;
            const dx = x - (c + width / 2);
            const dy = y - (r * rowStep + height / 2);
            const distance = dx * dx + dy * dy;
            if (best === null || distance < best.distance) best = { row: r, column: c, distance };
        }
    }
    return best && { row: best.row, column: best.column };
}
