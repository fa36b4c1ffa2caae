// SPDX-License-Identifier: MIT
// The library's kinds of things a puzzle says, as it numbers them: the keys
// of key lines, the variants of the game, the problems a level can have.
// The numbers come from the header (constants.js); the words for them come
// from the library's own calls, so that every program shows the same.
import {
    CRATEWISE_KEY_TITLE, CRATEWISE_KEY_AUTHOR, CRATEWISE_KEY_COLLECTION, CRATEWISE_KEY_COMMENT, CRATEWISE_KEY_DATE,
    CRATEWISE_KEY_DATE_CREATED, CRATEWISE_KEY_DATE_OF_LAST_CHANGE, CRATEWISE_KEY_DIFFICULTY, CRATEWISE_KEY_EMAIL,
    CRATEWISE_KEY_GAME, CRATEWISE_KEY_ID, CRATEWISE_KEY_SOLUTION,
    CRATEWISE_VARIANT_SOKOBAN, CRATEWISE_VARIANT_HEXOBAN, CRATEWISE_VARIANT_TRIOBAN,
    CRATEWISE_PROBLEM_NO_PLAYER, CRATEWISE_PROBLEM_MANY_PLAYERS, CRATEWISE_PROBLEM_NO_BOX,
    CRATEWISE_PROBLEM_BOX_GOAL_MISMATCH, CRATEWISE_PROBLEM_OPEN, CRATEWISE_PROBLEM_SOLVED,
} from './constants.js';

/** The keys of key lines ("Title: ..."), as the library numbers them. */
export const Key = Object.freeze({
    TITLE: CRATEWISE_KEY_TITLE,
    AUTHOR: CRATEWISE_KEY_AUTHOR,
    COLLECTION: CRATEWISE_KEY_COLLECTION,
    COMMENT: CRATEWISE_KEY_COMMENT,
    DATE: CRATEWISE_KEY_DATE,
    DATE_CREATED: CRATEWISE_KEY_DATE_CREATED,
    DATE_OF_LAST_CHANGE: CRATEWISE_KEY_DATE_OF_LAST_CHANGE,
    DIFFICULTY: CRATEWISE_KEY_DIFFICULTY,
    EMAIL: CRATEWISE_KEY_EMAIL,
    GAME: CRATEWISE_KEY_GAME,
    ID: CRATEWISE_KEY_ID,
    SOLUTION: CRATEWISE_KEY_SOLUTION,
});

/** The games of the family, which say which cells of a grid are neighbours. */
export const Variant = Object.freeze({
    SOKOBAN: CRATEWISE_VARIANT_SOKOBAN,
    HEXOBAN: CRATEWISE_VARIANT_HEXOBAN,
    TRIOBAN: CRATEWISE_VARIANT_TRIOBAN,
});

/** What can be wrong with a puzzle, as flags of one number. */
export const Problem = Object.freeze({
    NO_PLAYER: CRATEWISE_PROBLEM_NO_PLAYER,
    MANY_PLAYERS: CRATEWISE_PROBLEM_MANY_PLAYERS,
    NO_BOX: CRATEWISE_PROBLEM_NO_BOX,
    BOX_GOAL_MISMATCH: CRATEWISE_PROBLEM_BOX_GOAL_MISMATCH,
    OPEN: CRATEWISE_PROBLEM_OPEN,
    SOLVED: CRATEWISE_PROBLEM_SOLVED,
});

const PROBLEM_FLAGS = Object.values(Problem).sort((a, b) => a - b);

// The library's text for a number, or null where it has none.
function libraryWord(lib, call, value) {
    const pointer = lib.size(lib.calls[call](value));
    return pointer === 0 ? null : lib.cStringAt(pointer);
}

export function keyName(lib, key) {
    return libraryWord(lib, 'cratewise_key_name', key);
}

export function variantName(lib, variant) {
    return libraryWord(lib, 'cratewise_variant_name', variant);
}

/** The single flags of a problems number, lowest first. */
export function problemFlags(problems) {
    return PROBLEM_FLAGS.filter((flag) => (problems & flag) !== 0);
}

export function problemName(lib, problem) {
    return libraryWord(lib, 'cratewise_problem_name', problem);
}

export function problemText(lib, problem) {
    return libraryWord(lib, 'cratewise_problem_text', problem);
}

// The key a caller names: a Key number, or a key's name as the library
// spells it, in any ASCII case, as key lines are read.
export function keyNumber(lib, key) {
    if (Object.values(Key).includes(key)) return key;
    if (typeof key === 'string') {
        const wanted = asciiLower(key);
        for (const number of Object.values(Key)) {
            if (asciiLower(keyName(lib, number)) === wanted) return number;
        }
    }
    throw new RangeError(`${String(key)} is not a key`);
}

function asciiLower(text) {
    return text.replace(/[A-Z]/g, (letter) => letter.toLowerCase());
}
