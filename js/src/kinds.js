// SPDX-License-Identifier: MIT
// The library's kinds of things a puzzle says, as it numbers them: the keys
// of key lines, the variants of the game, the problems a level can have.
// The numbers come from the header (constants.js); the words for them come
// from the library's own calls, so that every program shows the same.
import { Key, Problem, Variant } from './constants.js';

// The keys of key lines ("Title: ..."), the games of the family (which say
// which cells of a grid are neighbours) and what can be wrong with a puzzle
// (as flags of one number), each member for member as the header has it.
export { Key, Problem, Variant };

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
