// SPDX-License-Identifier: MIT
// The game of the opened card, without a browser: the page's script run as
// the page runs it, then maps played step by step against positions worked
// out by hand: walking, pushing, what blocks a push, undo, redo and reset,
// a whole solution, Hexoban's six directions, and maps that cannot be played.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { describe, test } from 'node:test';
import vm from 'node:vm';
import { factsOf } from './grid_facts.mjs';
import { HEX_PUSHES, HEX_START, pushedRows } from './hexoban_pushes.mjs';

const TIMEOUT = { timeout: 10_000 };
// The game reads cells as the page does (cell_kinds.js comes first on the page).
const source = ['../page/cell_kinds.js', '../page/player.js']
    .map((file) => readFileSync(new URL(file, import.meta.url), 'utf8')).join('\n');
const { newGame, gameStep, gameUndo, gameRedo, gameReset, gameRows, gameSolved, PLAY_CELL_LIMIT } =
    vm.runInNewContext(`${source}\n;({ newGame, gameStep, gameUndo, gameRedo, gameReset, gameRows, ` +
                       'gameSolved, PLAY_CELL_LIMIT })');

function playable(rows, hex = false) {
    const game = newGame(rows, factsOf(rows), hex);
    assert.equal(game.playable, true, game.reason);
    return game;
}

function play(game, steps) {
    return steps.map((direction) => gameStep(game, direction));
}

const counts = (game) => ({ moves: game.moves, pushes: game.pushes });

// Two boxes and two goals; the solution below was worked out on paper.
const twoBoxes = [
    '########',
    '#  .   #',
    '# $@$ .#',
    '#      #',
    '########',
];
const twoBoxesSolution = ['right', 'right', 'down', 'left', 'left', 'left', 'left', 'up', 'right', 'down',
                          'right', 'up'];
const twoBoxesSolved = [
    '########',
    '#  *   #',
    '#  @  *#',
    '#      #',
    '########',
];

describe('walking and pushing on a square grid', () => {
    // [what, start rows, steps, rows after, moves, pushes, the steps' results]
    const cases = [
        ['a push onto a goal', ['#####', '#@$.#', '#####'], ['right'],
         ['#####', '# @*#', '#####'], 1, 1, ['pushed']],
        ['a walk leaves floor behind and the player on a goal shows as +', ['#######', '#@  .$#', '#######'],
         ['right', 'right', 'right'], ['#######', '#   +$#', '#######'], 3, 0, ['moved', 'moved', 'moved']],
        ['the player leaves a goal as a goal', ['#####', '#+ $#', '#####'], ['right'],
         ['#####', '#.@$#', '#####'], 1, 0, ['moved']],
        ['a box pushed off its goal uncovers it', ['######', '#@*  #', '######'], ['right'],
         ['######', '# +$ #', '######'], 1, 1, ['pushed']],
        ['a wall stops the player, and the steps into it are not counted', ['#####', '#@ $#', '#####'],
         ['up', 'left', 'down', 'right'], ['#####', '# @$#', '#####'], 1, 0, [null, null, null, 'moved']],
        ['a box against a wall does not move', ['#####', '# @$#', '#####'], ['right'],
         ['#####', '# @$#', '#####'], 0, 0, [null]],
        ['two boxes in a row do not move', ['######', '#@$$ #', '######'], ['right'],
         ['######', '#@$$ #', '######'], 0, 0, [null]],
        ['a box pushed onto a box on a goal does not move', ['######', '#@$* #', '######'], ['right'],
         ['######', '#@$* #', '######'], 0, 0, [null]],
        // The library's grid writes all floor as spaces: a "-" is no cell of it.
        ['a push up, then a walk round', ['#####', '# . #', '# $ #', '# @ #', '#####'], ['up', 'left', 'down', 'right'],
         ['#####', '# * #', '#   #', '# @ #', '#####'], 4, 1, ['pushed', 'moved', 'moved', 'moved']],
        ['the end of a short row and the map\'s edge stop the player', ['#   ', '#@', '#$ '],
         ['right', 'up', 'right', 'right', 'up', 'right', 'down'], ['#  @', '# ', '#$ '], 3, 0,
         [null, 'moved', 'moved', 'moved', null, null, null]],
        ['an unknown direction is no step', ['####', '#@$#', '####'], ['sideways', 'up-left'],
         ['####', '#@$#', '####'], 0, 0, [null, null]],
    ];
    for (const [what, start, steps, after, moves, pushes, results] of cases) {
        test(what, TIMEOUT, () => {
            const game = playable(start);
            assert.deepEqual(play(game, steps), results);
            assert.deepEqual(gameRows(game), after);
            assert.deepEqual(counts(game), { moves, pushes });
        });
    }
});

describe('undo, redo and reset', () => {
    test('undo takes back one step at a time, the pushed box too, back to the exact start', TIMEOUT, () => {
        const game = playable(twoBoxes);
        play(game, ['right', 'right', 'down']);
        assert.deepEqual(gameRows(game), ['########', '#  .   #', '# $   *#', '#    @ #', '########']);
        assert.deepEqual(counts(game), { moves: 3, pushes: 2 });
        assert.equal(gameUndo(game), true);
        assert.deepEqual(gameRows(game), ['########', '#  .   #', '# $  @*#', '#      #', '########']);
        assert.deepEqual(counts(game), { moves: 2, pushes: 2 });
        assert.equal(gameUndo(game), true);
        assert.deepEqual(gameRows(game), ['########', '#  .   #', '# $ @$.#', '#      #', '########']);
        assert.deepEqual(counts(game), { moves: 1, pushes: 1 });
        assert.equal(gameUndo(game), true);
        assert.deepEqual(gameRows(game), twoBoxes);
        assert.deepEqual(counts(game), { moves: 0, pushes: 0 });
        assert.equal(gameUndo(game), false, 'nothing more to undo');
        assert.deepEqual(gameRows(game), twoBoxes);
    });

    test('redo steps forward again, and a new step forgets what was undone', TIMEOUT, () => {
        const game = playable(twoBoxes);
        play(game, ['right', 'right', 'down']);
        gameUndo(game);
        gameUndo(game);
        assert.equal(gameRedo(game), true);
        assert.deepEqual(gameRows(game), ['########', '#  .   #', '# $  @*#', '#      #', '########']);
        assert.deepEqual(counts(game), { moves: 2, pushes: 2 });
        assert.equal(gameRedo(game), true);
        assert.deepEqual(gameRows(game), ['########', '#  .   #', '# $   *#', '#    @ #', '########']);
        assert.equal(gameRedo(game), false, 'nothing more to redo');

        gameUndo(game);
        assert.equal(gameStep(game, 'left'), 'moved');
        assert.equal(gameRedo(game), false, 'the undone step is forgotten');
        assert.deepEqual(gameRows(game), ['########', '#  .   #', '# $ @ *#', '#      #', '########']);
        assert.deepEqual(counts(game), { moves: 3, pushes: 2 });
        // A step that is blocked (the box on its goal against the wall) forgets nothing.
        gameUndo(game);
        assert.equal(gameStep(game, 'right'), null);
        assert.equal(gameRedo(game), true);
    });

    test('reset goes back to the start, and every step can be redone from there', TIMEOUT, () => {
        const game = playable(twoBoxes);
        play(game, twoBoxesSolution);
        gameReset(game);
        assert.deepEqual(gameRows(game), twoBoxes);
        assert.deepEqual(counts(game), { moves: 0, pushes: 0 });
        assert.equal(gameUndo(game), false);
        for (let i = 0; i < twoBoxesSolution.length; ++i) assert.equal(gameRedo(game), true);
        assert.deepEqual(gameRows(game), twoBoxesSolved);
        assert.deepEqual(counts(game), { moves: 12, pushes: 4 });
    });
});

describe('solving', () => {
    test('a solution worked out by hand solves the map, and only its last step does', TIMEOUT, () => {
        const game = playable(twoBoxes);
        const solvedAfter = twoBoxesSolution.map((direction) => {
            gameStep(game, direction);
            return gameSolved(game);
        });
        assert.deepEqual(solvedAfter, [...Array(11).fill(false), true]);
        assert.deepEqual(gameRows(game), twoBoxesSolved);
        assert.deepEqual(counts(game), { moves: 12, pushes: 4 });
        gameUndo(game);
        assert.equal(gameSolved(game), false, 'undone, it is no longer solved');
    });

    test('every box on a goal is solved, with goals to spare; a box off its goal is not', TIMEOUT, () => {
        const cases = [
            [['#####', '#@*.#', '#####'], true],
            [['######', '#@*$.#', '######'], false],
            [['#####', '#+$ #', '#####'], false],
        ];
        for (const [rows, solved] of cases) assert.equal(gameSolved(playable(rows)), solved, rows.join('/'));
    });
});

describe('Hexoban\'s six directions', () => {
    const start = HEX_START;
    for (const direction of Object.keys(HEX_PUSHES)) {
        test(`${direction} pushes the box that way, and undo takes it back`, TIMEOUT, () => {
            const game = playable(start, true);
            assert.equal(gameStep(game, direction), 'pushed');
            assert.deepEqual(gameRows(game), pushedRows(direction));
            assert.equal(gameUndo(game), true);
            assert.deepEqual(gameRows(game), start);
        });
    }

    test('the square grid\'s up and down are no steps in hexagons, and hexagons\' aslant ones none in squares',
         TIMEOUT, () => {
             const hex = playable(start, true);
             assert.deepEqual(play(hex, ['up', 'down']), [null, null]);
             const square = playable(['#####', '# $ #', '#$@$#', '# $ #', '#####']);
             assert.deepEqual(play(square, ['up-left', 'down-right']), [null, null]);
         });

    test('a hexagon map is solved by a push along its row, after aslant steps that are blocked', TIMEOUT, () => {
        const game = playable([
            '  # # # # #',
            ' #   $ .   #',
            '  # @     #',
            '   # # # #',
        ], true);
        // The box against the wall, then walls below.
        assert.deepEqual(play(game, ['up-right', 'down-left', 'down-right']), [null, null, null]);
        assert.deepEqual(play(game, ['up-left', 'right']), ['moved', 'pushed']);
        assert.equal(gameSolved(game), true);
        assert.deepEqual(gameRows(game), [
            '  # # # # #',
            ' #   @ *   #',
            '  #       #',
            '   # # # #',
        ]);
        assert.deepEqual(counts(game), { moves: 2, pushes: 1 });
    });
});

describe('maps that cannot be played', () => {
    const wide = '#'.repeat(101);
    const cases = [
        ['no player', ['#####', '# $.#', '#####'], /^has no player$/],
        ['two players', ['######', '#@$.+#', '######'], /^has 2 players/],
        ['no box', ['####', '#@.#', '####'], /^has no box to push$/],
        ['a character that is not of a map', ['#####', '#@$x#', '#####'], /^holds 'x'/],
        ['floor not read as the grid reads it', ['#####', '#@$-#', '#####'], /^holds '-'/],
        ['a Trioban puzzle', ['#####', '#@$.#', '#####'], /^is a Trioban puzzle/, { trioban: true }],
        [`more than ${PLAY_CELL_LIMIT} cells`, [wide, `#@$.${' '.repeat(96)}#`, ...Array(98).fill(wide)],
         /^has 10,100 cells, more than the 10,000/],
    ];
    for (const [what, rows, reason, facts = {}] of cases) {
        test(what, TIMEOUT, () => {
            const game = newGame(rows, { ...factsOf(rows), ...facts }, false);
            assert.equal(game.playable, false);
            assert.match(game.reason, reason);
        });
    }

    test('a map of exactly the budget is played', TIMEOUT, () => {
        const wide = '#'.repeat(100);
        const rows = [wide, `#@$.${' '.repeat(95)}#`, ...Array(98).fill(wide)];
        const game = playable(rows);
        assert.equal(gameStep(game, 'right'), 'pushed');
        assert.equal(gameSolved(game), true);
    });
});
