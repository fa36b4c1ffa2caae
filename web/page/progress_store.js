// SPDX-License-Identifier: MIT
// What a player has done with each level, kept in this browser's
// localStorage and nowhere else: whether it was solved, the fewest moves
// (and, among those, pushes) it was solved in, and the steps of a game left
// unfinished. Records are keyed by the library's identity of the level, so
// the same level in two sets, turned or mirrored, shares one. The steps of
// an unfinished game are kept with the grid they were taken on; a level
// that stands turned elsewhere gets them turned the same way.
'use strict';

/* global gameSteps */

const PROGRESS_PREFIX = 'cratewise-progress:';

function progressStorage() {
    try {
        return window.localStorage;
    } catch {
        // Storage refused (a sandboxed frame, or cookies blocked): nothing is kept.
        return null;
    }
}

// { solved, bestMoves, bestPushes, unfinished: { rows, steps } | null }, or
// null for a level with nothing kept.
function readProgress(identity) {
    const storage = progressStorage();
    if (!storage || !identity) return null;
    try {
        const record = JSON.parse(storage.getItem(PROGRESS_PREFIX + identity));
        return record && typeof record === 'object' ? record : null;
    } catch {
        return null;
    }
}

function writeProgress(identity, record) {
    const storage = progressStorage();
    if (!storage || !identity) return;
    try {
        if (!record.solved && !record.unfinished) storage.removeItem(PROGRESS_PREFIX + identity);
        else storage.setItem(PROGRESS_PREFIX + identity, JSON.stringify(record));
    } catch {
        // A full store keeps what it had.
    }
}

// The game as it stands now, kept: a solved game keeps its counts if they
// beat the best; an unfinished one keeps its steps and the grid it started
// from. Whether this made the level solved for the first time.
function keepProgress(identity, game, solved) {
    const record = readProgress(identity) ?? { solved: false, bestMoves: null, bestPushes: null, unfinished: null };
    const firstSolved = solved && !record.solved;
    if (solved) {
        const better = record.bestMoves === null || game.moves < record.bestMoves ||
            (game.moves === record.bestMoves && game.pushes < record.bestPushes);
        record.solved = true;
        if (better) Object.assign(record, { bestMoves: game.moves, bestPushes: game.pushes });
        record.unfinished = null;
    } else {
        record.unfinished = game.done.length === 0
            ? null : { rows: game.start, steps: game.done.map(([direction]) => direction) };
    }
    writeProgress(identity, record);
    return firstSolved;
}

// Forgets every level's record; how many there were.
function clearProgress() {
    const storage = progressStorage();
    if (!storage) return 0;
    const keys = [];
    for (let i = 0; i < storage.length; ++i) {
        const key = storage.key(i);
        if (key.startsWith(PROGRESS_PREFIX)) keys.push(key);
    }
    for (const key of keys) storage.removeItem(key);
    return keys.length;
}

// The eight ways a square grid can be turned and mirrored, as what each
// does to a step (row, column).
const GRID_TURNS = [[1, 0, 0, 1], [0, 1, -1, 0], [-1, 0, 0, -1], [0, -1, 1, 0],
                    [1, 0, 0, -1], [-1, 0, 0, 1], [0, 1, 1, 0], [0, -1, -1, 0]];

// A grid's cells other than floor, moved by turn and shifted so that the
// first row and column that hold any are 0, as one text to compare.
function cellsTurned(rows, [a, b, c, d]) {
    const cells = [];
    rows.forEach((row, r) => {
        for (let k = 0; k < row.length; ++k) {
            if (row[k] !== ' ') cells.push([a * r + b * k, c * r + d * k, row[k]]);
        }
    });
    const top = Math.min(...cells.map(([r]) => r));
    const left = Math.min(...cells.map(([, k]) => k));
    return cells.map(([r, k, ch]) => [r - top, k - left, ch])
        .sort((x, y) => x[0] - y[0] || x[1] - y[1]).map((cell) => cell.join(',')).join(';');
}

// The kept steps of an unfinished game of this level, for a game on these
// rows: as they were when the rows are those they were taken on, turned
// when the rows are those turned; null when there are none or the rows are
// neither (the level stands there with other walls outside, or its player
// elsewhere).
function unfinishedSteps(identity, rows, hex) {
    const record = readProgress(identity);
    const kept = record?.unfinished;
    if (!kept || !Array.isArray(kept.rows) || !Array.isArray(kept.steps)) return null;
    const here = cellsTurned(rows, GRID_TURNS[0]);
    const turns = hex ? GRID_TURNS.slice(0, 1) : GRID_TURNS;
    const steps = gameSteps(hex);
    for (const turn of turns) {
        if (cellsTurned(kept.rows, turn) !== here) continue;
        const [a, b, c, d] = turn;
        const turned = {};
        for (const [direction, [dr, dc]] of Object.entries(steps)) {
            const [tr, tc] = [a * dr + b * dc, c * dr + d * dc];
            turned[direction] = Object.keys(steps).find((name) => steps[name][0] === tr && steps[name][1] === tc);
        }
        return kept.steps.map((direction) => turned[direction] ?? null);
    }
    return null;
}
