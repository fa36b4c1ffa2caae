// SPDX-License-Identifier: MIT
// Moves as sets write them in their "Solution:" lines, and as the page
// writes a player's moves back: LURD, one letter a step, lower case for a
// move and upper case for a push. Sets also shorten runs: a count before a
// letter or a group ("3l", "2(lu)"), or after a group's closing parenthesis
// ("(lu)3"); blanks and line breaks between them mean nothing. Only square
// grids are written so: Hexoban's solutions use letters of their own, which
// this page does not read.
'use strict';

const LURD_DIRECTIONS = { l: 'left', u: 'up', r: 'right', d: 'down' };
const LURD_LETTERS = { left: 'l', up: 'u', right: 'r', down: 'd' };

// A count far past any real solution's is taken for a mistake rather than
// unrolled into millions of steps.
const LONGEST_SOLUTION = 1_000_000;

// The steps a solution's text spells, [{ direction, push }], or
// { error } with the character and its place (from 1) that stopped the
// reading, in words that follow "The solution".
function readMoves(text) {
    let at = 0;
    const isDigit = (ch) => ch >= '0' && ch <= '9';
    const skipBlanks = () => {
        while (at < text.length && /\s/.test(text[at])) ++at;
    };
    const count = () => {
        skipBlanks();
        let digits = '';
        while (at < text.length && isDigit(text[at])) digits += text[at++];
        return digits === '' ? null : Number(digits);
    };
    const unexpected = () => ({
        error: at < text.length
            ? `holds '${text[at]}' at character ${at + 1}, which is no move`
            : 'ends inside a group that is never closed',
    });
    let total = 0;
    // One sequence of items, up to the end or a closing parenthesis.
    const sequence = (depth) => {
        const steps = [];
        for (;;) {
            const before = count();
            skipBlanks();
            if (at >= text.length || text[at] === ')') {
                if (before !== null) return { error: `ends with the count ${before} and nothing to repeat` };
                if (text[at] === ')' && depth === 0) return unexpected();
                return { steps };
            }
            let item;
            if (text[at] === '(') {
                ++at;
                const inner = sequence(depth + 1);
                if (inner.error) return inner;
                if (text[at] !== ')') return unexpected();
                ++at;
                item = inner.steps;
                const after = count();
                if (after !== null) item = repeat(item, after);
            } else {
                const direction = LURD_DIRECTIONS[text[at].toLowerCase()];
                if (!direction) return unexpected();
                item = [{ direction, push: text[at] !== text[at].toLowerCase() }];
                ++at;
            }
            if (before !== null) item = repeat(item, before);
            total += item.length;
            if (total > LONGEST_SOLUTION) return { error: `spells more than ${LONGEST_SOLUTION.toLocaleString('en-US')} steps` };
            for (const step of item) steps.push(step);
        }
    };
    const repeat = (steps, times) => {
        const out = [];
        for (let i = 0; i < times && out.length <= LONGEST_SOLUTION; ++i) out.push(...steps);
        return out;
    };
    const result = sequence(0);
    if (result.error) return result;
    if (result.steps.length === 0) return { error: 'holds no move' };
    return result;
}

// A player's steps, [[direction, pushed]] as the game keeps them, as one
// LURD line.
function writeMoves(done) {
    return done.map(([direction, pushed]) => {
        const letter = LURD_LETTERS[direction];
        return pushed ? letter.toUpperCase() : letter;
    }).join('');
}
