// SPDX-License-Identifier: MIT
// What a puzzle says and what its map is, each asked of the library when it
// is read: its key lines, title and author, its grid and player, its
// variant, its problems and its identity. Nothing is worked out here; the
// library decides every one of them.
import { CRATEWISE_PART_WHOLE } from './constants.js';
import { keyName, keyNumber, problemFlags, problemName, problemText, variantName } from './kinds.js';
import { NO_POSITION } from './library.js';

// Room for a key number and a value's two ends, or a cell's row and column.
const ANSWERS = 12;

/** Every key line, in order: { key, name, value }. */
export function keyLines(collection, k) {
    const lib = collection._lib;
    const { calls } = lib;
    const handle = collection._handle;
    return lib.withMemory(ANSWERS, (answers) => {
        const lines = [];
        let at = lib.size(calls.cratewise_puzzle_begin(handle, k, CRATEWISE_PART_WHOLE));
        for (;;) {
            const found = lib.size(calls.cratewise_puzzle_next_key(handle, k, at, answers, answers + 4, answers + 8));
            if (found === NO_POSITION) return lines;
            const key = lib.view.getInt32(answers, true);
            const [begin, end] = [lib.sizeAt(answers + 4), lib.sizeAt(answers + 8)];
            lines.push({ key, name: keyName(lib, key), value: collection._bytes(begin, end) });
            at = end;
        }
    });
}

/** The value of the first key line of a key (a Key, or its name), or null. */
export function keyValue(collection, k, key) {
    const lib = collection._lib;
    const number = keyNumber(lib, key);
    return lib.withMemory(8, (ends) => {
        const found = lib.size(lib.calls.cratewise_puzzle_find_key(collection._handle, k, number, ends, ends + 4));
        return found === NO_POSITION ? null : collection._bytes(lib.sizeAt(ends), lib.sizeAt(ends + 4));
    });
}

// A range the library answers with 1, or null for its 0 (none).
function range(collection, k, call) {
    const lib = collection._lib;
    return lib.withMemory(8, (ends) => {
        if (lib.calls[call](collection._handle, k, ends, ends + 4) !== 1) return null;
        return collection._bytes(lib.sizeAt(ends), lib.sizeAt(ends + 4));
    });
}

export function title(collection, k) {
    return range(collection, k, 'cratewise_puzzle_title');
}

export function author(collection, k) {
    return range(collection, k, 'cratewise_puzzle_author');
}

/** The grid's rows, each as many bytes as the map is wide. */
export function grid(collection, k) {
    const lib = collection._lib;
    const handle = collection._handle;
    const cells = lib.writtenBytes(`the grid of puzzle ${k + 1}`, (buffer, capacity, length) =>
        lib.calls.cratewise_puzzle_grid(handle, k, buffer, capacity, length));
    const width = lib.size(lib.calls.cratewise_map_width(handle, k));
    const height = lib.size(lib.calls.cratewise_map_height(handle, k));
    return Array.from({ length: height }, (_, r) => cells.slice(r * width, (r + 1) * width));
}

/** The one player's cell, { row, column }, or null for none or many. */
export function player(collection, k) {
    const lib = collection._lib;
    return lib.withMemory(8, (cell) => {
        if (lib.calls.cratewise_puzzle_player(collection._handle, k, cell, cell + 4) !== 1) return null;
        return { row: lib.sizeAt(cell), column: lib.sizeAt(cell + 4) };
    });
}

export function variant(collection, k) {
    return collection._lib.calls.cratewise_puzzle_variant(collection._handle, k);
}

export function variantWord(collection, k) {
    return variantName(collection._lib, variant(collection, k));
}

/** The Problem flags of the puzzle, 0 for a sound one. */
export function problems(collection, k) {
    const lib = collection._lib;
    return lib.withMemory(4, (answer) => {
        lib.check(lib.calls.cratewise_puzzle_problems(collection._handle, k, answer), `the problems of puzzle ${k + 1}`);
        return lib.view.getUint32(answer, true);
    });
}

/** Each problem's name and text, lowest flag first. */
export function problemList(collection, k) {
    const lib = collection._lib;
    return problemFlags(problems(collection, k)).map((flag) =>
        ({ problem: flag, name: problemName(lib, flag), text: problemText(lib, flag) }));
}

/** The identity as 16 lower-case hexadecimal digits, and whether it was taken as the grid stands. */
export function identity(collection, k) {
    const lib = collection._lib;
    return lib.withMemory(16, (answers) => {
        lib.check(lib.calls.cratewise_puzzle_identity(collection._handle, k, answers, answers + 8),
                  `the identity of puzzle ${k + 1}`);
        return { hex: lib.view.getBigUint64(answers, true).toString(16).padStart(16, '0'),
                 asItStands: lib.view.getInt32(answers + 8, true) !== 0 };
    });
}

export function canonical(collection, k) {
    const lib = collection._lib;
    const handle = collection._handle;
    return lib.writtenBytes(`the canonical text of puzzle ${k + 1}`, (buffer, capacity, length) =>
        lib.calls.cratewise_puzzle_canonical(handle, k, buffer, capacity, length));
}
