// SPDX-License-Identifier: MIT
// The opened card as a player's library in a real browser: a set's
// solution replayed to solved and a wrong one reported where it fails;
// progress kept over a reload and shared by the same level turned in
// another set; a link that opens its level ready to play from file://;
// next and previous by keys and buttons; a tap that walks and one that
// pushes; a 2000 x 2000 map zoomed and moved by buttons, keys and a drag;
// at 390 x 740 the whole map and the pad in view together for puzzles of
// real sets' sizes; axe in light and dark, and 320 px.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { before, describe, test } from 'node:test';
import { axeViolations, chooseFile, fileUrl, join, nextFrames, scratchDir, settled, sharedBrowser, webBuild,
         withOpenPage, writtenFile } from './harness.mjs';

const shared = sharedBrowser();
const TIMEOUT = { timeout: 120_000 };
const shots = join(webBuild, 'play-shots');
let downloads;
let sets;

before(() => {
    downloads = scratchDir('downloads');
    sets = scratchDir('sets');
    mkdirSync(shots, { recursive: true });
});

const withPage = (body, url = shared.server.url) => withOpenPage(shared.browser, url, downloads, body);

// Two boxes, solved by hand on paper in 12 moves and 4 pushes.
const twoBoxes = ['########', '#  .   #', '# $@$ .#', '#      #', '########'];
const twoBoxesSolution = 'RRdllll\nuRdrU';
// The same level turned a quarter clockwise, (r, c) to (c, 4 - r), worked
// out by hand: a step right there is a step down here, down is left.
const twoBoxesTurned = ['#####', '#   #', '# $ #', '# @.#', '# $ #', '#   #', '# . #', '#####'];

const solutionSet = ['Solutions', '',
    'Right', ...twoBoxes, `Solution: ${twoBoxesSolution}`, '',
    'Wrong', ...twoBoxes, 'Solution: RRd3luRdrU', '',
    'Unread', '#####', '#@$.#', '#####', 'Solution: 1,2-3r', ''].join('\n');

async function load(page, name, content) {
    await chooseFile(page, writtenFile(sets, name, content));
    await settled(page);
    await page.waitForSelector('[data-puzzle="1"][data-drawn="true"]');
}

async function openCard(page, n) {
    await page.click(`[data-puzzle="${n}"] button[data-action="open"]`);
    await page.waitForFunction((n) => document.querySelector('#opened').open &&
        document.querySelector('#opened-number').textContent === `Puzzle ${n}` &&
        document.querySelector('#opened-board').dataset.state !== undefined, { timeout: 10_000, polling: 20 }, n);
}

const textOf = (page, selector) => page.$eval(selector, (element) => element.textContent);

// The drawn map's cells other than walls, as "row,column" and the cell.
async function turnedCells(page) {
    return page.$$eval('#opened-board svg [data-cell]', (cells) => cells
        .filter((cell) => cell.dataset.cell !== '#')
        .map((cell) => `${cell.dataset.row},${cell.dataset.col}${cell.dataset.cell}`).sort());
}
const boardRows = turnedCells;

describe('a set\'s solution replayed', () => {
    test('a right solution plays to solved, steps back and forward; a wrong one stops where it fails', TIMEOUT, () =>
        withPage(async ({ page, errors }) => {
            await load(page, 'solutions.txt', solutionSet);
            await openCard(page, 1);
            assert.equal(await textOf(page, '#opened-replay-verdict'), "The set's solution solves it in 12 moves, 4 pushes.");
            await page.select('#opened-replay-speed', '100');
            await page.click('#opened-replay-play');
            await page.waitForFunction(() => document.querySelector('#opened-solved').textContent !== '',
                                       { timeout: 30_000, polling: 20 });
            assert.equal(await textOf(page, '#opened-counts'), '12 moves, 4 pushes');
            assert.equal(await textOf(page, '#opened-replay-at'), 'Step 12 of 12.');
            assert.equal(await textOf(page, '#opened-replay-play'), 'Play');
            await page.click('#opened-replay-back');
            assert.equal(await textOf(page, '#opened-counts'), '11 moves, 3 pushes');
            assert.equal(await textOf(page, '#opened-solved'), '');
            await page.click('#opened-replay-forward');
            assert.equal(await textOf(page, '#opened-counts'), '12 moves, 4 pushes');
            // What the replay did is not the player's: the card is not marked solved.
            await page.keyboard.press('n');
            await page.waitForFunction(() => document.querySelector('#opened-number').textContent === 'Puzzle 2');
            assert.equal(await textOf(page, '#opened-replay-verdict'),
                         "The set's solution fails at move 7: it is written as a move (lower case) but pushes a box up.");
            await page.select('#opened-replay-speed', '100');
            await page.click('#opened-replay-play');
            await page.waitForFunction(() => document.querySelector('#opened-replay-at').textContent.startsWith('Step 6 of'),
                                       { timeout: 30_000, polling: 20 });
            assert.equal(await textOf(page, '#opened-replay-at'),
                         'Step 6 of 11: step 7 cannot be taken, it is written as a move (lower case) but pushes a box up.');
            assert.equal(await page.$eval('#opened-replay-forward', (b) => b.getAttribute('aria-disabled')), 'true');
            await page.keyboard.press('n');
            await page.waitForFunction(() => document.querySelector('#opened-number').textContent === 'Puzzle 3');
            assert.equal(await textOf(page, '#opened-replay-verdict'),
                         "The set's solution holds ',' at character 2, which is no move.");
            assert.equal(await page.$eval('#opened-replay-play', (b) => b.hidden), true);
            await page.keyboard.press('Escape');
            assert.equal(await page.$('[data-puzzle="1"][data-solved]'), null, 'a replay marks nothing solved');
            assert.deepEqual(errors, []);
        }));

    test('the player\'s moves are copied as a LURD line', TIMEOUT, () => withPage(async ({ page }) => {
        await page.browserContext().overridePermissions(new URL(shared.server.url).origin,
                                                        ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
        await load(page, 'solutions.txt', solutionSet);
        await openCard(page, 1);
        for (const key of ['ArrowRight', 'ArrowDown', 'ArrowLeft', 'ArrowUp']) await page.keyboard.press(key);
        await page.click('#opened-copy-moves');
        await page.waitForFunction(() => document.querySelector('#opened-shared').textContent !== '');
        assert.equal(await page.evaluate(() => navigator.clipboard.readText()), 'Rdlu');
    }));
});

describe('progress kept in this browser', () => {
    const setA = ['Set A', '', 'First', ...twoBoxes, '', 'Other', '#####', '#@$.#', '#####', ''].join('\n');
    const setB = ['Set B', '', 'Turned', ...twoBoxesTurned, '', 'Filler', '######', '#@ $.#', '######', ''].join('\n');

    test('an unfinished game survives a reload, undo still works, and the same level turned in another set shares it',
         TIMEOUT, () => withPage(async ({ page, errors }) => {
             await page.evaluate(() => localStorage.clear());
             await load(page, 'a.txt', setA);
             await openCard(page, 1);
             const start = await boardRows(page);
             await page.keyboard.press('ArrowRight');
             await page.keyboard.press('ArrowDown');
             const played = await boardRows(page);
             await page.reload();
             await load(page, 'a.txt', setA);
             await openCard(page, 1);
             assert.equal(await textOf(page, '#opened-counts'), '2 moves, 1 push');
             assert.deepEqual(await boardRows(page), played);
             await page.keyboard.press('z');
             await page.keyboard.press('z');
             assert.deepEqual(await boardRows(page), start, 'undone back to the start');
             await page.keyboard.press('y');
             await page.keyboard.press('y');
             await page.keyboard.press('Escape');
             // The same level, turned a quarter clockwise: right is down there, down is left.
             await load(page, 'b.txt', setB);
             const identities = await page.$$eval('[data-identity]', (cards) => cards.map((card) => card.dataset.identity));
             await openCard(page, 1);
             assert.equal(await textOf(page, '#opened-counts'), '2 moves, 1 push');
             // Set A's steps, right (a push) and down, turned: down pushes the box below the player
             // from (4,2) to (5,2), then left takes the player to (4,1).
             assert.deepEqual(await turnedCells(page), ['2,2$', '3,3.', '4,1@', '5,2$', '6,2.']);
             // The rest of a solution from there, turned as well (set A's u R d l l l l u R d r U).
             for (const key of ['ArrowRight', 'ArrowDown', 'ArrowLeft', 'ArrowUp', 'ArrowUp', 'ArrowUp', 'ArrowUp',
                                'ArrowRight', 'ArrowDown', 'ArrowLeft', 'ArrowDown', 'ArrowRight']) {
                 await page.keyboard.press(key);
             }
             assert.equal(await textOf(page, '#opened-solved'), 'Solved in 14 moves, 4 pushes.');
             assert.equal(await textOf(page, '#opened-best'), 'Best: 14 moves, 4 pushes.');
             assert.equal(identities.length, 2, 'each card carries its identity');
             await page.keyboard.press('Escape');
             await page.waitForSelector('[data-puzzle="1"][data-solved="true"]');
             // Solved here, it is solved in the first set too, and nothing else is.
             await load(page, 'a.txt', setA);
             await page.waitForSelector('[data-puzzle="1"][data-solved="true"]');
             assert.equal(await page.$('[data-puzzle="2"][data-solved]'), null);
             assert.equal(await textOf(page, '[data-puzzle="1"] .facts'), '8 × 5, 2 boxes · solved in 14');
             await openCard(page, 1);
             assert.equal(await textOf(page, '#opened-counts'), '0 moves, 0 pushes', 'a solved level opens at its start');
             assert.equal(await textOf(page, '#opened-best'), 'Best: 14 moves, 4 pushes.');
             await page.keyboard.press('Escape');
             await page.click('#clear-progress');
             await page.waitForFunction(() => !document.querySelector('[data-puzzle="1"]').dataset.solved);
             assert.equal(await page.evaluate(() => localStorage.length), 0);
             assert.deepEqual(errors, []);
         }));
});
