// SPDX-License-Identifier: MIT
// The opened card in a real browser: a card opened by a click, by Enter
// and by its button, its whole text and facts, Escape and Close giving the
// focus back, the focus kept in the dialog; a solution played with real key
// presses, undo, redo and reset seen in the drawn map; Hexoban's six
// directions; maps that cannot be played; a map over the budget drawn whole
// in one picture; axe in light and dark colours; and screenshots to look at.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { cellDifferences } from './checks.mjs';
import { axeViolations, chooseFile, join, nextFrames, pageTests, settled } from '../../testing/javascript/harness.mjs';
import { HEX_START, pushedRows } from './hexoban_pushes.mjs';

// Screenshots to look at go beside the page that was built.
const { withPage, written, shots } = pageTests('sets', 'opened-card-shots');

const TIMEOUT = { timeout: 90_000 };

const twoBoxes = ['########', '#  .   #', '# $@$ .#', '#      #', '########'];
const playSet = [
    'A set to play', '',
    'Two boxes', 'A comment line', 'and another', ...twoBoxes, 'Author: someone', 'A note', '',
    'No player', '#####', '# $.#', '#####', '',
    'Two players', '######', '#@$.+#', '######', '',
].join('\n');

// Three maps to play, each a step to the right from its start.
const quickMaps = ['First', 'Second', 'Third'].map((title, i) => ({
    title,
    rows: ['#'.repeat(7 + i), `#@ $${' '.repeat(i)} .#`, '#'.repeat(7 + i)],
    moved: ['#'.repeat(7 + i), `# @$${' '.repeat(i)} .#`, '#'.repeat(7 + i)],
}));
const quickSet = ['Quick', '', ...quickMaps.flatMap(({ title, rows }) => [title, ...rows, '']), ''].join('\n');

// The player in the middle of six boxes, one in each direction, with floor
// beyond each; every map of the set is in Hexoban's layout.
const hexSet = ['Hexagons', '', 'Six boxes', ...HEX_START, ''].join('\n');

// 300 columns by 40 rows: past the budget, and wider than the card's
// picture shows; the player, a box and a goal stand at the far right.
const bigMap = ['#'.repeat(300), ...Array.from({ length: 38 }, (_, r) =>
    (r === 19 ? `#${' '.repeat(295)}.$@#` : `#${' '.repeat(298)}#`)), '#'.repeat(300)];
const bigSet = ['Large', '', 'Wide', ...bigMap, ''].join('\n');

async function load(page, name, content) {
    await chooseFile(page, written(name, content));
    await settled(page);
    await page.waitForSelector('[data-puzzle="1"][data-drawn="true"]');
}

async function waitOpen(page) {
    await page.waitForFunction(() => document.querySelector('#opened').open, { timeout: 10_000, polling: 20 });
}

// Closed, with the focus given back to what selector names.
async function waitClosed(page, focused) {
    await page.waitForFunction(() => !document.querySelector('#opened').open, { timeout: 10_000, polling: 20 });
    if (focused === undefined) return;
    const back = await page.waitForFunction(
        (selector) => document.activeElement === document.querySelector(selector),
        { timeout: 5_000, polling: 20 }, focused).then(() => true, () => false);
    assert.equal(back, true, `the focus is back on ${focused}`);
}

// What the dialog shows, and every cell of its drawn map.
async function readOpened(page) {
    return page.$eval('#opened', (dialog) => {
        const shown = (selector) => {
            const element = dialog.querySelector(selector);
            return !element.checkVisibility() || element.textContent === '' ? null : element.textContent;
        };
        return {
            number: dialog.querySelector('#opened-number').textContent,
            file: dialog.querySelector('#opened-file').textContent,
            title: shown('#opened-title'),
            comments: shown('#opened-comments pre'),
            notes: shown('#opened-notes pre'),
            facts: shown('#opened-facts'),
            counts: shown('#opened-counts'),
            solved: shown('#opened-solved'),
            unplayable: shown('#opened-unplayable'),
            playing: dialog.querySelector('#opened-play').checkVisibility(),
            cells: [...dialog.querySelectorAll('#opened-board [data-cell]')].map((cell) => ({
                cell: cell.dataset.cell,
                row: Number(cell.dataset.row),
                col: Number(cell.dataset.col),
                tile: cell.getAttribute('href'),
            })),
        };
    });
}

// The drawn map's differences from the rows, every wall, box, goal and
// player checked by the suite's own check of cards.
function mapDifferences(opened, rows, hex = false) {
    return cellDifferences({ puzzle: 'opened', cells: opened.cells }, rows.map((row) => Buffer.from(row, 'latin1')), hex);
}

const focusedIs = (page, selector) => page.evaluate((selector) => document.activeElement === document.querySelector(selector),
                                                    selector);

async function withKey(page, modifiers, key) {
    for (const modifier of modifiers) await page.keyboard.down(modifier);
    await page.keyboard.press(key);
    for (const modifier of modifiers.reverse()) await page.keyboard.up(modifier);
}

describe('opening and closing a card', () => {
    test('a click opens a card large with its whole text, file name and facts, and Escape gives the focus back',
         TIMEOUT, () => withPage(async (session, page) => {
             await load(page, 'play.txt', playSet);
             await page.click('[data-puzzle="1"] .picture');
             await waitOpen(page);
             const opened = await readOpened(page);
             assert.deepEqual({ ...opened, cells: undefined }, {
                 number: 'Puzzle 1', file: 'play_1.xsb', title: 'Two boxes',
                 comments: 'Two boxes\nA comment line\nand another',
                 notes: 'Author: someone\nA note', facts: '8 × 5, 2 boxes, 2 goals', counts: '0 moves, 0 pushes',
                 solved: null, unplayable: null, playing: true, cells: undefined,
             });
             assert.deepEqual(mapDifferences(opened, twoBoxes), []);
             assert.equal(await focusedIs(page, '#opened-board'), true, 'the map takes the keys');
             const board = await page.$eval('#opened-board', (b) => ({ role: b.getAttribute('role'),
                                                                       label: b.getAttribute('aria-label') }));
             assert.deepEqual(board, { role: 'application', label: 'Puzzle 1 to play' });
             await page.keyboard.press('Escape');
             await waitClosed(page, '[data-puzzle="1"]');

             // Enter and Space on the focused card open it too.
             for (const key of ['Enter', ' ']) {
                 await page.keyboard.press(key);
                 await waitOpen(page);
                 assert.equal((await readOpened(page)).number, 'Puzzle 1');
                 await page.click('#opened-close');
                 await waitClosed(page, '[data-puzzle="1"]');
             }

             // Its button, from the keyboard, and back to the button.
             await page.focus('[data-puzzle="2"] button[data-action="open"]');
             assert.equal(await page.$eval('[data-puzzle="2"] button[data-action="open"]',
                                           (b) => `${b.textContent}: ${b.getAttribute('aria-label')}`), 'Open: Open puzzle 2');
             await page.keyboard.press('Enter');
             await waitOpen(page);
             assert.equal((await readOpened(page)).title, 'No player');
             await page.keyboard.press('Escape');
             await waitClosed(page, '[data-puzzle="2"] button[data-action="open"]');
             assert.deepEqual(session.errors, []);
         }));

    // Closed and opened again in one go, before the dialog's close event
    // has come: each way of closing with each way of opening, five times
    // over. The dialog must then be open on the puzzle asked for, play, and
    // close again.
    test('closed and opened again at once, 30 times, the dialog shows the puzzle asked for, plays and closes',
         TIMEOUT, () => withPage(async (session, page) => {
             await load(page, 'quick.txt', quickSet);
             const showing = (number) => page.waitForFunction((number) => document.querySelector('#opened').open &&
                 document.querySelector('#opened-number').textContent === `Puzzle ${number}`,
             { timeout: 10_000, polling: 20 }, number);
             // The puzzle open, and the card the focus goes back to: the one
             // that had it when the dialog opened, or else the card opened.
             let number;
             let holder = 1;
             await page.click('[data-puzzle="1"] .picture');
             await showing(1);
             await page.click('#opened-close');
             await waitClosed(page, '[data-puzzle="1"]');
             await page.keyboard.press('Enter');
             await showing(1);
             const closes = ['the Close button', 'Escape'];
             const opens = ['Enter', 'Space', 'a click'];
             for (let round = 0; round < 30; ++round) {
                 const close = closes[round % closes.length];
                 const open = opens[round % opens.length];
                 const what = `round ${round + 1}: ${close}, then ${open}`;
                 // Enter and Space open the card the focus went back to; a
                 // click opens the card after it.
                 number = open === 'a click' ? holder % quickMaps.length + 1 : holder;
                 const back = await page.evaluate((close, open, number) => {
                     if (close === 'Escape') document.querySelector('#opened').requestClose();
                     else document.querySelector('#opened-close').click();
                     const focused = document.activeElement?.closest('[data-puzzle]')?.dataset.puzzle ?? null;
                     if (open === 'a click') {
                         document.querySelector(`[data-puzzle="${number}"] .picture`).click();
                     } else {
                         const key = open === 'Enter' ? 'Enter' : ' ';
                         document.activeElement.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true,
                                                                                               cancelable: true }));
                     }
                     return focused;
                 }, close, open, number);
                 assert.equal(back, String(holder), `${what}: the focus is back on the card as the dialog closes`);
                 await showing(number);
                 await page.keyboard.press('ArrowRight');
                 const opened = await readOpened(page);
                 assert.equal(opened.title, quickMaps[number - 1].title, what);
                 assert.equal(opened.counts, '1 move, 0 pushes', what);
                 assert.deepEqual(mapDifferences(opened, quickMaps[number - 1].moved), [], what);
                 // Reset, so that this browser keeps no unfinished game of it
                 // to bring back at the next opening.
                 await page.keyboard.press('r');
                 // Closed and opened again as a person does it, a step at a
                 // time: by Enter on the card the focus is back on, or a click
                 // on another.
                 await page.click('#opened-close');
                 await waitClosed(page, `[data-puzzle="${holder}"]`);
                 if (round % 2 === 0) {
                     await page.keyboard.press('Enter');
                 } else {
                     holder = round % quickMaps.length + 1;
                     await page.click(`[data-puzzle="${holder}"] .picture`);
                 }
                 number = holder;
                 await showing(number);
                 assert.equal((await readOpened(page)).counts, '0 moves, 0 pushes', what);
             }
             await page.keyboard.press('Escape');
             await waitClosed(page, `[data-puzzle="${holder}"]`);
             assert.deepEqual(session.errors, []);
         }));

    test('Tab and Shift+Tab go round within the dialog', TIMEOUT, () => withPage(async (session, page) => {
        await load(page, 'play.txt', playSet);
        await page.click('[data-puzzle="1"] button[data-action="open"]');
        await waitOpen(page);
        // What the puzzle has not (a solution to replay, a map to zoom) is hidden, and not reached.
        const count = await page.$$eval('#opened button, #opened select, #opened a[href], #opened [tabindex="0"]',
                                        (all) => all.filter((e) => e.getClientRects().length > 0).length);
        for (const key of ['Tab', 'Shift+Tab']) {
            const seen = new Set();
            for (let i = 0; i < count * 2 + 2; ++i) {
                if (key === 'Tab') await page.keyboard.press('Tab');
                else await withKey(page, ['Shift'], 'Tab');
                const where = await page.evaluate(() => {
                    const e = document.activeElement;
                    return document.querySelector('#opened').contains(e) ? e.id || e.getAttribute('aria-label') : null;
                });
                assert.notEqual(where, null, `${key} ${i + 1} left the dialog`);
                seen.add(where);
            }
            assert.equal(seen.size, count, `${key} reaches all ${count}: ${[...seen].join(', ')}`);
        }
    }));
});

describe('playing', () => {
    test('a solution played with the keys is solved, with its counts; undo, redo and reset redraw the map',
         TIMEOUT, () => withPage(async (session, page) => {
             await load(page, 'play.txt', playSet);
             await page.click('[data-puzzle="1"] button[data-action="open"]');
             await waitOpen(page);
             // Worked out on paper: right, right, down, left four times, up,
             // right, down, right, up; arrows and WASD mixed.
             const solution = ['ArrowRight', 'KeyD', 'ArrowDown', 'ArrowLeft', 'KeyA', 'ArrowLeft', 'ArrowLeft', 'KeyW',
                               'ArrowRight', 'KeyS', 'ArrowRight', 'ArrowUp'];
             for (const key of solution.slice(0, 3)) await page.keyboard.press(key);
             let opened = await readOpened(page);
             assert.equal(opened.counts, '3 moves, 2 pushes');
             assert.equal(opened.solved, null);
             assert.deepEqual(mapDifferences(opened, ['########', '#  .   #', '# $   *#', '#    @ #', '########']), []);
             // A wall in the way is no move.
             await page.keyboard.press('ArrowDown');
             assert.equal((await readOpened(page)).counts, '3 moves, 2 pushes');
             for (const key of solution.slice(3)) await page.keyboard.press(key);
             opened = await readOpened(page);
             assert.equal(opened.counts, '12 moves, 4 pushes');
             assert.equal(opened.solved, 'Solved in 12 moves, 4 pushes.');
             const solved = ['########', '#  *   #', '#  @  *#', '#      #', '########'];
             assert.deepEqual(mapDifferences(opened, solved), []);
             const live = await page.$$eval('#opened-counts, #opened-solved', (all) => all.map((e) => e.getAttribute('role')));
             assert.deepEqual(live, ['status', 'status'], 'counts and the notice are announced');

             // Undo by each of its keys, then the button.
             const undone = [
                 [['Control'], 'KeyZ', ['########', '#  .   #', '#  $  *#', '#  @   #', '########'], '11 moves, 3 pushes'],
                 [[], 'KeyZ', ['########', '#  .   #', '#  $  *#', '# @    #', '########'], '10 moves, 3 pushes'],
                 [[], 'Backspace', ['########', '#  .   #', '# @$  *#', '#      #', '########'], '9 moves, 3 pushes'],
             ];
             for (const [modifiers, key, rows, counts] of undone) {
                 await withKey(page, modifiers, key);
                 opened = await readOpened(page);
                 assert.equal(opened.solved, null, 'no longer solved');
                 assert.equal(opened.counts, counts);
                 assert.deepEqual(mapDifferences(opened, rows), [], `${modifiers.join('+')} ${key}`);
             }
             await page.click('#opened-undo');
             opened = await readOpened(page);
             assert.equal(opened.counts, '8 moves, 2 pushes');
             assert.deepEqual(mapDifferences(opened, ['########', '#  .   #', '#@$   *#', '#      #', '########']), []);

             // Redo by its keys and its button back to the solved map.
             await page.keyboard.press('KeyY');
             await withKey(page, ['Control'], 'KeyY');
             await withKey(page, ['Control', 'Shift'], 'KeyZ');
             await page.click('#opened-redo');
             opened = await readOpened(page);
             assert.equal(opened.solved, 'Solved in 12 moves, 4 pushes.');
             assert.deepEqual(mapDifferences(opened, solved), []);

             // Reset, then the reset button does nothing more.
             await page.keyboard.press('KeyR');
             opened = await readOpened(page);
             assert.equal(opened.counts, '0 moves, 0 pushes');
             assert.deepEqual(mapDifferences(opened, twoBoxes), []);
             assert.deepEqual(await page.$$eval('#opened-undo, #opened-redo, #opened-reset',
                                                (all) => all.map((b) => b.getAttribute('aria-disabled'))),
                              ['true', 'false', 'true']);
             // The step buttons move too.
             await page.click('#opened-pad [data-direction="right"]');
             assert.deepEqual(mapDifferences(await readOpened(page),
                                             ['########', '#  .   #', '# $ @$.#', '#      #', '########']), []);
             assert.deepEqual(session.errors, []);
         }));

    test('a Hexoban set is played in its six directions with the keys the dialog names', TIMEOUT,
         () => withPage(async (session, page) => {
             await load(page, 'hexes.txt', hexSet);
             await page.click('[data-puzzle="1"] button[data-action="open"]');
             await waitOpen(page);
             let opened = await readOpened(page);
             assert.deepEqual(mapDifferences(opened, HEX_START, true), []);
             const legend = await page.$eval('#opened-keys', (e) => e.innerText.replace(/\s+/g, ' '));
             for (const named of ['W ↖', 'E ↗', 'A ←', 'D →', 'Z ↙', 'X ↘', 'Undo U, Ctrl+Z or Backspace']) {
                 assert.ok(legend.includes(named), `the legend names ${named}: ${legend}`);
             }
             // Each key and the push it makes.
             const cases = [['KeyA', 'left'], ['ArrowLeft', 'left'], ['KeyD', 'right'], ['ArrowRight', 'right'],
                            ['KeyW', 'up-left'], ['KeyE', 'up-right'], ['KeyZ', 'down-left'], ['KeyX', 'down-right']];
             for (const [key, direction] of cases) {
                 await page.keyboard.press(key);
                 opened = await readOpened(page);
                 assert.equal(opened.counts, '1 move, 1 push', key);
                 assert.deepEqual(mapDifferences(opened, pushedRows(direction), true), [], key);
                 await page.keyboard.press('KeyU');
                 assert.deepEqual(mapDifferences(await readOpened(page), HEX_START, true), [], `${key} undone`);
             }
             // The square grid's up and down are no steps here.
             await page.keyboard.press('ArrowUp');
             await page.keyboard.press('KeyS');
             assert.equal((await readOpened(page)).counts, '0 moves, 0 pushes');
             assert.equal(await page.$$eval('#opened-pad button', (all) => all.length), 6);
             assert.deepEqual(session.errors, []);
         }));
});

describe('maps that are shown but not played', () => {
    test('a map with no player, and one with two, say why they cannot be played', TIMEOUT,
         () => withPage(async (session, page) => {
             await load(page, 'play.txt', playSet);
             const cases = [
                 [2, 'This map cannot be played here: it has no player.', ['#####', '# $.#', '#####']],
                 [3, 'This map cannot be played here: it has 2 players, and only one can be moved.',
                  ['######', '#@$.+#', '######']],
             ];
             for (const [number, says, rows] of cases) {
                 await page.click(`[data-puzzle="${number}"] button[data-action="open"]`);
                 await waitOpen(page);
                 const opened = await readOpened(page);
                 assert.equal(opened.unplayable, says);
                 assert.equal(opened.playing, false);
                 assert.deepEqual(mapDifferences(opened, rows), [], 'drawn all the same');
                 await page.keyboard.press('ArrowRight');
                 assert.deepEqual(mapDifferences(await readOpened(page), rows), [], 'keys move nothing');
                 assert.equal(await focusedIs(page, '#opened-close'), true);
                 await page.keyboard.press('Escape');
                 await waitClosed(page);
             }
             assert.deepEqual(session.errors, []);
         }));

    test('a map over the budget is drawn whole as one picture, from its full rows, and cannot be played', TIMEOUT,
         () => withPage(async (session, page) => {
             await load(page, 'big.txt', bigSet);
             await page.click('[data-puzzle="1"] button[data-action="open"]');
             await waitOpen(page);
             await page.waitForFunction(() => document.querySelector('#opened-board').dataset.state === 'whole',
                                        { timeout: 20_000, polling: 20 });
             const opened = await readOpened(page);
             assert.equal(opened.facts, '300 × 40, 1 box, 1 goal');
             assert.equal(opened.unplayable,
                          'This map cannot be played here: it has 12,000 cells, more than the 10,000 a map can have ' +
                          'to be played here.');
             assert.equal(opened.playing, false);
             assert.deepEqual(opened.cells, [], 'no element for each cell');
             // The picture's pixel at a cell's middle shows that cell: the
             // player at the far right, past what the card shows, the walls
             // at the four corners, and floor inside.
             const picture = await page.$eval('#opened-board', (board) => {
                 const canvas = board.querySelector('canvas');
                 const context = canvas.getContext('2d');
                 const scale = canvas.width / 300;
                 const at = (r, c) => [...context.getImageData(Math.floor((c + 0.5) * scale),
                                                               Math.floor((r + 0.5) * scale), 1, 1).data];
                 const colour = (name) => {
                     const hex = getComputedStyle(document.documentElement).getPropertyValue(name).trim().slice(1);
                     return [0, 2, 4].map((i) => parseInt(hex.slice(i, i + 2), 16)).concat(255);
                 };
                 const box = canvas.getBoundingClientRect();
                 const room = board.getBoundingClientRect();
                 return {
                     elements: board.querySelectorAll('*').length,
                     label: canvas.getAttribute('aria-label'),
                     shape: Math.abs(canvas.width / canvas.height - 300 / 40) < 0.05,
                     fits: box.width <= room.width + 0.5 && box.height <= room.height + 0.5,
                     large: box.width >= room.width - 1 || box.height >= room.height - 1,
                     player: String(at(20, 298)) === String(colour('--player')),
                     box: String(at(20, 297)) === String(colour('--box')),
                     goal: String(at(20, 296)) === String(colour('--goal')),
                     walls: [[0, 0], [0, 299], [39, 0], [39, 299]].every(([r, c]) => String(at(r, c)) === String(colour('--wall'))),
                     floor: String(at(10, 150)) === String(colour('--floor')),
                 };
             });
             assert.deepEqual(picture, { elements: 1, label: 'Map of puzzle 1, drawn whole', shape: true, fits: true,
                                         large: true, player: true, box: true, goal: true, walls: true, floor: true });
             assert.deepEqual(session.errors, []);
         }));
});

// What sticks out sideways: the page, the dialog, or anything in it.
async function sidewaysOverflow(page) {
    return page.evaluate(() => {
        const found = [];
        const root = document.documentElement;
        if (root.scrollWidth > root.clientWidth) found.push(`page ${root.scrollWidth} in ${root.clientWidth}`);
        const dialog = document.querySelector('#opened');
        if (dialog.scrollWidth > dialog.clientWidth) found.push(`dialog ${dialog.scrollWidth} in ${dialog.clientWidth}`);
        const edge = dialog.getBoundingClientRect();
        if (edge.left < 0 || edge.right > root.clientWidth) found.push(`dialog at ${edge.left}..${edge.right}`);
        for (const element of dialog.querySelectorAll('*')) {
            const box = element.getBoundingClientRect();
            if (box.width > 0 && (box.left < edge.left - 0.5 || box.right > edge.right + 0.5)) {
                found.push(`${element.tagName} ${element.id} at ${box.left}..${box.right}`);
            }
        }
        return found;
    });
}

describe('accessibility and looks', () => {
    for (const scheme of ['light', 'dark']) {
        test(`axe finds no violation in the opened card and its game in ${scheme} colours`, TIMEOUT,
             () => withPage(async (session, page) => {
                 await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
                 await load(page, 'play.txt', playSet);
                 await page.click('[data-puzzle="1"] button[data-action="open"]');
                 await waitOpen(page);
                 for (const key of ['ArrowRight', 'ArrowRight']) await page.keyboard.press(key);
                 assert.deepEqual(await axeViolations(page), [], 'a game under way');
                 await page.keyboard.press('Escape');
                 await waitClosed(page);
                 await page.click('[data-puzzle="2"] button[data-action="open"]');
                 await waitOpen(page);
                 assert.deepEqual(await axeViolations(page), [], 'a map that cannot be played');
             }));
    }

    for (const width of [1280, 320]) {
        for (const scheme of ['light', 'dark']) {
            test(`at ${width} px in ${scheme} colours nothing sticks out sideways; screenshots`, TIMEOUT,
                 () => withPage(async (session, page) => {
                     await page.setViewport({ width, height: width === 320 ? 640 : 900 });
                     await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
                     const shoot = async (name) => {
                         await nextFrames(page);
                         assert.deepEqual(await sidewaysOverflow(page), [], name);
                         await page.screenshot({ path: join(shots, `${name}-${width}-${scheme}.png`) });
                     };
                     // The controls above the grid fill more than a phone's screen: the
                     // grid draws only the cards near the view, so it is brought there.
                     const openFirst = async () => {
                         await page.$eval('#puzzles-section', (section) => section.scrollIntoView());
                         await page.waitForSelector('[data-puzzle="1"][data-drawn="true"] button[data-action="open"]');
                         await page.click('[data-puzzle="1"] button[data-action="open"]');
                     };
                     await load(page, 'play.txt', playSet);
                     await page.screenshot({ path: join(shots, `cards-${width}-${scheme}.png`), fullPage: true });
                     await openFirst();
                     await waitOpen(page);
                     for (const key of ['ArrowRight', 'ArrowRight', 'ArrowDown']) await page.keyboard.press(key);
                     await shoot('opened');
                     await page.$eval('#opened', (dialog) => { dialog.scrollTop = dialog.scrollHeight; });
                     await shoot('opened-end');
                     await page.keyboard.press('Escape');
                     await waitClosed(page);
                     await load(page, 'hexes.txt', hexSet);
                     await openFirst();
                     await waitOpen(page);
                     await page.keyboard.press('KeyE');
                     await shoot('hexagons');
                     await page.keyboard.press('Escape');
                     await waitClosed(page);
                     await load(page, 'big.txt', bigSet);
                     await openFirst();
                     await page.waitForFunction(() => document.querySelector('#opened-board').dataset.state === 'whole',
                                                { timeout: 20_000, polling: 20 });
                     await shoot('whole');
                     assert.deepEqual(session.errors, []);
                 }));
        }
    }
});
