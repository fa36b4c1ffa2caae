// SPDX-License-Identifier: MIT
// The opened card's helpers without a browser, run as the page runs them:
// solutions read from their LURD text (runs, groups, blanks) and judged on
// a map, with the move and the reason where they fail; a player's steps
// written back; the link that holds a level, there and back; the walk a
// tap asks for; and the kept steps of a level turned to another set's
// orientation. Every expected value is worked out by hand.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { describe, test } from 'node:test';
import vm from 'node:vm';
import { factsOf } from './grid_facts.mjs';

const files = ['cell_kinds', 'map_picture', 'player', 'moves_text', 'tap_walk', 'progress_store', 'level_link',
               'solution_replay'];
// solution_replay.js looks its buttons up as it loads; here there are none.
const context = { document: { getElementById: () => null }, window: {} };
vm.createContext(context);
vm.runInContext(`function plural(n, one, many) { return n + ' ' + (n === 1 ? one : many); }\n` +
                files.map((file) => readFileSync(new URL(`../page/${file}.js`, import.meta.url), 'utf8')).join('\n'),
                context);
const exported = vm.runInContext('({ readMoves, writeMoves, judgeSolution, levelFragment, levelOfFragment, levelText, ' +
                                 'tapSteps, walkTo, cellAtPoint, HEX_ROW_STEP, HEX_HEIGHT, newGame, gameStep, gameRows, keepProgress, unfinishedSteps, ' +
                                 'readProgress, clearProgress })', context);
const { readMoves, writeMoves, judgeSolution, levelFragment, levelOfFragment, levelText, tapSteps, cellAtPoint,
        HEX_ROW_STEP, HEX_HEIGHT, newGame, gameStep,
        gameRows, keepProgress, unfinishedSteps, readProgress, clearProgress } = exported;

const TIMEOUT = { timeout: 10_000 };
const lurd = (steps) => steps.map(({ direction, push }) => (push ? direction[0].toUpperCase() : direction[0])).join('');

describe('a solution read from its text', () => {
    // [text, the steps as plain letters (u d l r, upper case for a push) or the error]
    const cases = [
        ['lurd', 'lurd'],
        ['LURD', 'LURD'],
        ['3l', 'lll'],
        ['12r', 'rrrrrrrrrrrr'],
        ['2(lU)', 'lUlU'],
        ['(lU)3', 'lUlUlU'],
        ['(ul)3r', 'ulululr'],
        ['2(l(Ru)2)', 'lRuRulRuRu'],
        [' l u\r\n r\n\td ', 'lurd'],
        ['3 l', 'lll'],
        ['l,u', { error: "holds ',' at character 2, which is no move" }],
        ['lu)', { error: "holds ')' at character 3, which is no move" }],
        ['(lu', { error: 'ends inside a group that is never closed' }],
        ['lu3', { error: 'ends with the count 3 and nothing to repeat' }],
        ['', { error: 'holds no move' }],
        ['x', { error: "holds 'x' at character 1, which is no move" }],
        ['1,12-8u1', { error: "holds ',' at character 2, which is no move" }],
        ['999999999l', { error: 'spells more than 1,000,000 steps' }],
    ];
    for (const [text, expected] of cases) {
        test(JSON.stringify(text), TIMEOUT, () => {
            const read = readMoves(text);
            if (typeof expected === 'string') assert.equal(lurd(read.steps), expected);
            else assert.deepEqual({ ...read }, expected);
        });
    }

    test('a player\'s steps are written back as LURD, pushes in upper case', TIMEOUT, () => {
        assert.equal(writeMoves([['left', false], ['up', true], ['right', true], ['down', false]]), 'lURd');
        assert.equal(writeMoves([]), '');
    });
});

describe('a solution judged on its map', () => {
    const twoBoxes = ['########', '#  .   #', '# $@$ .#', '#      #', '########'];
    // [what, text, expected]
    const cases = [
        ['solves it, with a run and blanks', 'RRd4lu\nRdrU', { solves: true, moves: 12, pushes: 4 }],
        ['a push written as a move', 'rRd4luRdrU', { failsAt: 1, why: 'is written as a move (lower case) but pushes a box right' }],
        ['a move written as a push', 'RRD', { failsAt: 3, why: 'is written as a push (upper case) but there is no box below' }],
        ['a wall in the way', 'RRdd', { failsAt: 4, why: 'walks into a wall going down' }],
        ['a box that cannot move', 'RRR', { failsAt: 3, why: 'pushes a box right that cannot move: a wall is behind it' }],
        ['every step taken, the level unsolved', 'RRd', { unsolved: true, moves: 3, pushes: 2 }],
        ['text that is not moves', 'RR?', { error: "holds '?' at character 3, which is no move" }],
    ];
    for (const [what, text, expected] of cases) {
        test(what, TIMEOUT, () => {
            const { steps, ...judged } = judgeSolution(twoBoxes, factsOf(twoBoxes), false, text);
            assert.deepEqual({ ...judged }, expected);
            if (!expected.error) assert.ok(steps.length > 0);
        });
    }

    test('a box that cannot move because another box is behind it', TIMEOUT, () => {
        const rows = ['#######', '#@$$ .#', '#    .#', '#######'];
        assert.deepEqual({ ...judgeSolution(rows, factsOf(rows), false, 'R') },
                         { steps: judgeSolution(rows, factsOf(rows), false, 'R').steps, failsAt: 1,
                           why: 'pushes a box right that cannot move: another box is behind it' });
    });

    test('a Hexoban puzzle\'s solution is not replayed', TIMEOUT, () => {
        const rows = ['# # # #', ' # @ $ .#', '# # # #'];
        assert.deepEqual({ ...judgeSolution(rows, factsOf(rows), true, 'lurd') },
                         { error: 'is written for hexagons, which this page does not replay' });
    });
});

describe('a level in a link', () => {
    // [what, level, fragment]
    const cases = [
        ['runs, floor as -, trailing floor left out, rows split by |',
         { title: 'Two boxes', rows: ['########', '#  .   #', '# $@$ .#', '#      #', '########'], hex: false },
         '#level=Two%20boxes;rows=8#|#2-.3-#|#-$@$-.#|#6-#|8#'],
        ['a title with ; = and letters past ASCII, leading floor',
         { title: 'Ça; a=b', rows: ['  ###', '###@###', '#.*$ #', '#######'], hex: false },
         '#level=%C3%87a%3B%20a%3Db;rows=2-3#|3#@3#|#.*$-#|7#'],
        ['no title, and Hexoban', { title: null, rows: ['# # #', ' # @ $ . #', '# # #'], hex: true },
         '#level=;rows=#-#-#|-#-@-$-.-#|#-#-#;game=hexoban'],
    ];
    for (const [what, level, fragment] of cases) {
        test(what, TIMEOUT, () => {
            assert.equal(levelFragment(level), fragment);
            const back = levelOfFragment(fragment);
            assert.deepEqual({ ...back, rows: [...back.rows] },
                             { ...level, rows: level.rows.map((row) => row.replace(/ +$/, '')) });
        });
    }

    test('the text a link gives is a title line and the rows', TIMEOUT, () => {
        assert.equal(levelText({ title: 'T', rows: ['####', '#@$.#'], hex: false }), 'Title: T\n####\n#@$.#\n');
        assert.equal(levelText({ title: null, rows: ['# #'], hex: true }), 'Game: Hexoban\n# #\n');
    });

    test('fragments that hold no level', TIMEOUT, () => {
        for (const fragment of ['', '#', '#level=x', '#rows=', '#rows=%E0%A4%A', '#rows=3#|4', '#collection=X;level=3']) {
            assert.equal(levelOfFragment(fragment), null, fragment);
        }
    });
});

describe('a tap on the map', () => {
    const rows = ['#######', '#@  # #', '# $#  #', '#  #  #', '#######'];
    // [what, the cell tapped, the steps]
    const cases = [
        ['on the box beside the player pushes it', [2, 2], null],
        ['on a cell walks there the shortest way round the box', [3, 2], ['down', 'down', 'right']],
        ['on the player asks for nothing', [1, 1], null],
        ['on a wall asks for nothing', [0, 0], null],
        ['on a cell out of reach without a push asks for nothing', [1, 5], null],
        ['on a cell next door', [1, 2], ['right']],
    ];
    for (const [what, [row, column], steps] of cases) {
        test(what, TIMEOUT, () => {
            const game = newGame(rows, factsOf(rows), false);
            const got = tapSteps(game, row, column);
            assert.deepEqual(got === null ? null : [...got], steps);
        });
    }

    test('on a box beside the player, the box is pushed one step', TIMEOUT, () => {
        const start = ['#####', '#@  #', '#$  #', '#   #', '#####'];
        const game = newGame(start, factsOf(start), false);
        assert.deepEqual([...tapSteps(game, 2, 1)], ['down']);
        gameStep(game, 'down');
        assert.deepEqual([...gameRows(game)], ['#####', '#   #', '#@  #', '#$  #', '#####']);
        assert.equal(tapSteps(game, 1, 3).length, 3, 'a walk round to a corner');
    });

    test('a walk goes round a box that stands in the straight way', TIMEOUT, () => {
        const start = ['######', '#@$  #', '#    #', '######'];
        const game = newGame(start, factsOf(start), false);
        assert.deepEqual([...tapSteps(game, 1, 3)], ['down', 'right', 'right', 'up']);
    });

    test('a box two cells away is walked to, not pushed', TIMEOUT, () => {
        const start = ['######', '#@ $ #', '######'];
        const game = newGame(start, factsOf(start), false);
        assert.equal(tapSteps(game, 1, 3), null);
    });
});

describe('the cell under a point of the drawn map', () => {
    test('on squares, the square the point falls in', TIMEOUT, () => {
        const rows = ['#####', '#@$.#', '#####'];
        const game = newGame(rows, factsOf(rows), false);
        // [x, y] in the picture's units, one a square, and the cell.
        for (const [x, y, cell] of [[2.5, 1.5, [1, 2]], [0.05, 0.05, [0, 0]], [4.9, 2.9, [2, 4]], [3.01, 1.99, [1, 3]]]) {
            assert.deepEqual({ ...cellAtPoint(game, x, y) }, { row: cell[0], column: cell[1] }, `${x}, ${y}`);
        }
    });

    test('on hexagons, the tile whose middle is nearest, in the columns tiles stand in', TIMEOUT, () => {
        // Tiles two text columns wide; the player's row has them in odd columns, the rows
        // above and below in even ones.
        const rows = ['# # # #', ' # @ $ .#', '# # # #'];
        const game = newGame(rows, factsOf(rows), true);
        const middle = (r, c) => [c + 1, r * HEX_ROW_STEP + HEX_HEIGHT / 2];
        for (const [r, c] of [[1, 3], [1, 5], [0, 2], [2, 4], [1, 1]]) {
            const [x, y] = middle(r, c);
            assert.deepEqual({ ...cellAtPoint(game, x, y) }, { row: r, column: c }, `the middle of ${r}, ${c}`);
            assert.deepEqual({ ...cellAtPoint(game, x + 0.6, y) }, { row: r, column: c }, `right of the middle of ${r}, ${c}`);
        }
    });
});

describe('the kept steps of a level, in another set\'s orientation', () => {
    const store = new Map();
    context.window.localStorage = {
        getItem: (key) => store.get(key) ?? null,
        setItem: (key, value) => store.set(key, String(value)),
        removeItem: (key) => store.delete(key),
        key: (i) => [...store.keys()][i],
        get length() { return store.size; },
    };
    // Wider than high, so that no turn of it is also a mirror of it.
    const level = ['######', '#@   #', '# $  #', '#  . #', '######'];
    test('the steps come back as they were, turned, mirrored, or not at all', TIMEOUT, () => {
        clearProgress();
        const game = newGame(level, factsOf(level), false);
        for (const direction of ['right', 'down']) gameStep(game, direction);
        keepProgress('0123', game, false);
        assert.deepEqual([...unfinishedSteps('0123', level, false)], ['right', 'down']);
        // Mirrored left to right: right becomes left.
        const mirrored = level.map((row) => [...row].reverse().join(''));
        assert.deepEqual([...unfinishedSteps('0123', mirrored, false)], ['left', 'down']);
        // Turned a quarter clockwise: (r, c) to (c, 4 - r); right becomes down, down becomes left.
        const clockwise = ['#####', '#  @#', '# $ #', '#.  #', '#   #', '#####'];
        assert.deepEqual([...unfinishedSteps('0123', clockwise, false)], ['down', 'left']);
        // Other walls outside: the level's identity, but not these rows.
        assert.equal(unfinishedSteps('0123', ['######', ...level.map((row) => `${row}#`)], false), null);
        assert.equal(unfinishedSteps('4567', level, false), null);
    });

    test('a solved level keeps its best, and no unfinished steps', TIMEOUT, () => {
        clearProgress();
        const rows = ['######', '#@$ .#', '######'];
        const game = newGame(rows, factsOf(rows), false);
        gameStep(game, 'right');
        gameStep(game, 'right');
        assert.equal(keepProgress('89ab', game, true), true, 'solved for the first time');
        assert.deepEqual({ ...readProgress('89ab') }, { solved: true, bestMoves: 2, bestPushes: 2, unfinished: null });
        const longer = newGame(rows, factsOf(rows), false);
        for (const direction of ['right', 'left', 'right', 'right']) gameStep(longer, direction);
        assert.equal(keepProgress('89ab', longer, true), false);
        assert.equal(readProgress('89ab').bestMoves, 2, 'a longer solution is not the best');
        assert.equal(clearProgress(), 1);
        assert.equal(readProgress('89ab'), null);
    });
});
