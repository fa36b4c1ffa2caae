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
import { describe, test } from 'node:test';
import { axeViolations, chooseFile, fileUrl, join, nextFrames, pageTests, settled }
    from '../../testing/javascript/harness.mjs';

const { shared, withPage, written, shots } = pageTests('sets', 'play-shots');
const TIMEOUT = { timeout: 120_000 };

// Two boxes, solved by hand on paper in 12 moves and 4 pushes.
const twoBoxes = ['########', '#  .   #', '# $@$ .#', '#      #', '########'];
const twoBoxesSolution = 'RRdllll\nuRdrU';
// The same level turned a quarter clockwise, (r, c) to (c, 4 - r), worked
// out by hand: a step right there is a step down here, down is left.
const twoBoxesTurned = ['#####', '#   #', '# $ #', '# @.#', '# $ #', '#   #', '# . #', '#####'];

const twoBoxesPlayerElsewhere = ['########', '#  .   #', '# $ $@.#', '#      #', '########'];

const solutionSet = ['Solutions', '',
    'Right', ...twoBoxes, `Solution: ${twoBoxesSolution}`, '',
    'Wrong', ...twoBoxes, 'Solution: RRd3luRdrU', '',
    'Unread', '#####', '#@$.#', '#####', 'Solution: 1,2-3r', ''].join('\n');

async function load(page, name, content) {
    await chooseFile(page, written(name, content));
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
            // Every control of the replay and the share is reached by Tab, within the dialog.
            const reached = new Set();
            for (let i = 0; i < 40; ++i) {
                await page.keyboard.press('Tab');
                reached.add(await page.evaluate(() => document.activeElement.id));
            }
            for (const id of ['opened-replay-speed', 'opened-copy-link', 'opened-copy-text', 'opened-link', 'opened-next']) {
                assert.ok(reached.has(id), `Tab reaches ${id}`);
            }
            await page.focus('#opened-board');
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
             // The same level with its player elsewhere in its area: its identity, but the steps
             // would not go the same there, so they do not come back, and opening it loses nothing.
             await load(page, 'c.txt', ['Set C', '', 'Moved', ...twoBoxesPlayerElsewhere, ''].join('\n'));
             await openCard(page, 1);
             assert.equal(await textOf(page, '#opened-counts'), '0 moves, 0 pushes');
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
             // Forgetting is asked twice.
             await page.click('#clear-progress');
             assert.equal(await page.$eval('[data-puzzle="1"]', (card) => card.dataset.solved), 'true');
             await page.click('#clear-progress-sure');
             await page.waitForFunction(() => !document.querySelector('[data-puzzle="1"]').dataset.solved);
             assert.equal(await textOf(page, '#notice'), 'What this browser kept of 1 level was forgotten.');
             assert.equal(await page.evaluate(() => localStorage.length), 0);
             assert.deepEqual(errors, []);
         }));
});

describe('a level shared by a link', () => {
    test('the opened card\'s link opens its level ready to play, from file:// and served; its text is copied as it stands',
         TIMEOUT, async () => {
             const title = 'Ça va; une ligne';
             const levelSet = ['Links', '', `Title: ${title}`, 'A comment', ...twoBoxes.map((row) => row.replace(/ /g, '-')),
                               'A note', '', 'Other', '#####', '#@$.#', '#####', ''].join('\n');
             let link = null;
             await withPage(async ({ page }) => {
                 await page.browserContext().overridePermissions(new URL(shared.server.url).origin,
                                                                 ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
                 await load(page, 'links.txt', levelSet);
                 await openCard(page, 1);
                 link = await page.$eval('#opened-link', (a) => a.href);
                 await page.click('#opened-copy-link');
                 await page.waitForFunction(() => document.querySelector('#opened-shared').textContent !== '');
                 assert.equal(await page.evaluate(() => navigator.clipboard.readText()), link);
                 await page.click('#opened-copy-text');
                 await page.waitForFunction(() => document.querySelector('#opened-shared').textContent.includes('text'));
                 assert.equal(await page.evaluate(() => navigator.clipboard.readText()),
                              `Title: ${title}\nA comment\n${twoBoxes.map((row) => row.replace(/ /g, '-')).join('\n')}\nA note\n`);
             });
             const fragment = link.slice(link.indexOf('#'));
             assert.equal(fragment, '#level=%C3%87a%20va%3B%20une%20ligne;rows=8#|#2-.3-#|#-$@$-.#|#6-#|8#');
             for (const url of [fileUrl() + fragment, shared.server.url + fragment]) {
                 await withPage(async ({ page, errors }) => {
                     await page.waitForFunction(() => document.querySelector('#opened').open &&
                         document.querySelector('#opened-board').dataset.state === 'tiles', { timeout: 30_000, polling: 20 });
                     assert.equal(await textOf(page, '#opened-title'), title);
                     assert.equal(await page.evaluate(() => document.activeElement.id), 'opened-board');
                     await page.keyboard.press('ArrowRight');
                     assert.equal(await textOf(page, '#opened-counts'), '1 move, 1 push');
                     assert.deepEqual(errors, []);
                 }, url);
             }
         });
});

describe('next and previous puzzle', () => {
    // Each a box to push right, the goal one cell further each time.
    const threeSet = ['Three', '', ...['First', 'Second', 'Third'].flatMap((title, i) =>
        [title, '#'.repeat(5 + i), `#@$${' '.repeat(i)}.#`, '#'.repeat(5 + i), ''])].join('\n');
    test('keys and buttons go from puzzle to puzzle in the order shown, the ends disabled, the focus kept', TIMEOUT, () =>
        withPage(async ({ page, errors }) => {
            await load(page, 'three.txt', threeSet);
            await openCard(page, 1);
            const at = async () => ({
                number: await textOf(page, '#opened-number'),
                title: await textOf(page, '#opened-title'),
                previous: await page.$eval('#opened-previous', (b) => b.getAttribute('aria-disabled')),
                next: await page.$eval('#opened-next', (b) => b.getAttribute('aria-disabled')),
            });
            const waitFor = (n) => page.waitForFunction((n) => document.querySelector('#opened-number').textContent ===
                `Puzzle ${n}` && document.querySelector('#opened-board').dataset.state === 'tiles',
                { timeout: 10_000, polling: 20 }, n);
            assert.deepEqual(await at(), { number: 'Puzzle 1', title: 'First', previous: 'true', next: 'false' });
            await page.keyboard.press('p');
            assert.equal(await textOf(page, '#opened-number'), 'Puzzle 1', 'nothing before the first');
            await page.keyboard.press('n');
            await waitFor(2);
            assert.deepEqual(await at(), { number: 'Puzzle 2', title: 'Second', previous: 'false', next: 'false' });
            await page.keyboard.press('PageDown');
            await waitFor(3);
            assert.deepEqual(await at(), { number: 'Puzzle 3', title: 'Third', previous: 'false', next: 'true' });
            await page.click('#opened-previous');
            await waitFor(2);
            await page.click('#opened-previous');
            await waitFor(1);
            await page.focus('#opened-next');
            await page.keyboard.press('Enter');
            await waitFor(2);
            assert.equal(await page.evaluate(() => document.activeElement.id), 'opened-next', 'the focus stays on the button');
            await page.keyboard.press('PageUp');
            await waitFor(1);
            // The game of each puzzle is its own: a step here moves this map.
            await page.keyboard.press('ArrowRight');
            assert.equal(await textOf(page, '#opened-counts'), '1 move, 1 push');
            await page.keyboard.press('Escape');
            await page.waitForFunction(() => !document.querySelector('#opened').open);
            assert.equal(await page.evaluate(() => document.activeElement.closest('[data-puzzle]')?.dataset.puzzle), '1',
                         'closing gives the focus back to the card first opened');
            assert.deepEqual(errors, []);
        }));
});

// Where the middle of cell (row, column) of the opened map is on the screen.
function cellPoint(page, row, column) {
    return page.evaluate((row, column) => {
        const svg = document.querySelector('#opened-board svg');
        const point = new DOMPoint(column + 0.5, row + 0.5).matrixTransform(svg.getScreenCTM());
        return { x: point.x, y: point.y };
    }, row, column);
}

describe('a tap on the map', () => {
    // The player in a room, a box beside it and one further off, a wall between.
    const room = ['########', '#@$    #', '#  #   #', '#  # $ #', '#    ..#', '########'];
    test('walks round to the cell tapped, pushes a box beside the player, and each step undoes', TIMEOUT, () =>
        withPage(async ({ page, errors }) => {
            await load(page, 'room.txt', ['Room', '', 'Tap', ...room, ''].join('\n'));
            await openCard(page, 1);
            const tap = async (row, column) => {
                const { x, y } = await cellPoint(page, row, column);
                await page.mouse.click(x, y);
            };
            const player = () => page.$eval('#opened-board [data-cell="@"], #opened-board [data-cell="+"]',
                                            (cell) => [Number(cell.dataset.row), Number(cell.dataset.col)]);
            // Below the wall: down, down, down, then right to (4, 4), the shortest way.
            await tap(4, 4);
            assert.deepEqual(await player(), [4, 4]);
            assert.equal(await textOf(page, '#opened-counts'), '6 moves, 0 pushes');
            // The box at (3, 5) is not beside the player: the tap walks nowhere onto it.
            await tap(3, 5);
            assert.equal(await textOf(page, '#opened-counts'), '6 moves, 0 pushes');
            await tap(4, 5);
            assert.deepEqual(await player(), [4, 5]);
            // Now beside it, below: a tap on the box pushes it up.
            await tap(3, 5);
            assert.equal(await textOf(page, '#opened-counts'), '8 moves, 1 push');
            assert.deepEqual(await player(), [3, 5]);
            // A wall, and a cell cut off by boxes, ask for nothing.
            await tap(2, 3);
            assert.equal(await textOf(page, '#opened-counts'), '8 moves, 1 push');
            for (let i = 0; i < 8; ++i) await page.keyboard.press('z');
            assert.deepEqual(await player(), [1, 1], 'every step of the walks undone, one at a time');
            assert.deepEqual(errors, []);
        }));
});

// A map of 2,000 by 2,000 cells: walls round it and a post every fifth
// cell, the player at (1000, 1000), a box right of it and a goal beyond.
function hugeMap() {
    const side = 2000;
    const rows = [];
    for (let r = 0; r < side; ++r) {
        if (r === 0 || r === side - 1) {
            rows.push('#'.repeat(side));
            continue;
        }
        const cells = new Array(side).fill(' ');
        cells[0] = '#';
        cells[side - 1] = '#';
        if (r % 5 === 0) for (let c = 5; c < side - 1; c += 5) cells[c] = '#';
        if (r === 1000) {
            cells[1001] = '@';
            cells[1002] = '$';
            cells[1003] = '.';
        }
        rows.push(cells.join(''));
    }
    return rows;
}

describe('a map too large to read whole', () => {
    test('opens zoomed in on its player, zooms by buttons and keys, moves by keys, buttons and a drag', TIMEOUT, () =>
        withPage(async ({ page, errors }) => {
            await load(page, 'huge.txt', ['Huge', '', 'Two thousand', ...hugeMap(), ''].join('\n'));
            await openCard(page, 1);
            await page.waitForFunction(() => document.querySelector('#opened-board').dataset.zoom === 'in',
                                       { timeout: 60_000, polling: 20 });
            assert.equal(await page.evaluate(() => document.activeElement.id), 'opened-board');
            const view = () => textOf(page, '#opened-zoom-view');
            // The colour drawn at a cell's middle, against the stylesheet's colours.
            const colourAt = (row, column) => page.evaluate((row, column) => {
                const board = document.querySelector('#opened-board');
                const canvas = board.querySelector('canvas');
                const zoom = { x: Number(board.dataset.zoomX), y: Number(board.dataset.zoomY),
                               scale: Number(board.dataset.zoomScale) };
                const ratio = canvas.width / board.clientWidth;
                const x = Math.floor((column + 0.5 - zoom.x) * zoom.scale * ratio);
                const y = Math.floor((row + 0.5 - zoom.y) * zoom.scale * ratio);
                const [r, g, b] = canvas.getContext('2d').getImageData(x, y, 1, 1).data;
                const style = getComputedStyle(document.documentElement);
                const hex = `#${[r, g, b].map((v) => v.toString(16).padStart(2, '0')).join('')}`;
                return Object.entries({ player: '--player', box: '--box', goal: '--goal', wall: '--wall', floor: '--floor' })
                    .find(([, name]) => style.getPropertyValue(name).trim().toLowerCase() === hex)?.[0] ?? hex;
            }, row, column);
            assert.match(await view(), /^Columns \d+–\d+, rows \d+–\d+, 16 pixels a cell$/);
            assert.deepEqual([await colourAt(1000, 1001), await colourAt(1000, 1002), await colourAt(1000, 1003),
                              await colourAt(1001, 1001), await colourAt(1000, 1005)],
                             ['player', 'box', 'goal', 'floor', 'wall'], 'each cell drawn readable, the player in view');
            const columns = async () => (await view()).match(/Columns (\d+)–(\d+)/).slice(1).map(Number);
            const [first, last] = await columns();
            assert.ok(first <= 1002 && last >= 1002);
            await page.keyboard.press('+');
            assert.match(await view(), /32 pixels a cell$/);
            await page.click('#opened-zoom-out');
            assert.match(await view(), /16 pixels a cell$/);
            await page.focus('#opened-board');
            await page.keyboard.press('ArrowRight');
            const [movedFirst] = await columns();
            assert.ok(movedFirst > first, `the arrow moved the view right: ${first} to ${movedFirst}`);
            await page.click('[data-pan="left"]');
            assert.deepEqual(await columns(), [first, last], 'the button moved it back');
            const box = await page.$eval('#opened-board', (b) => {
                const { x, y, width, height } = b.getBoundingClientRect();
                return { x, y, width, height };
            });
            await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
            await page.mouse.down();
            await page.mouse.move(box.x + box.width / 2 - 160, box.y + box.height / 2, { steps: 4 });
            await page.mouse.up();
            await nextFrames(page);
            const [draggedFirst] = await columns();
            assert.equal(draggedFirst - first, 10, 'a drag of 160 pixels left moved the view 10 cells right');
            await page.keyboard.press('0');
            assert.equal(await view(), 'The whole map.');
            assert.equal(await page.$eval('#opened-board', (b) => b.dataset.zoom), 'fit');
            assert.equal(await page.$eval('#opened-zoom-out', (b) => b.getAttribute('aria-disabled')), 'true');
            await page.click('#opened-zoom-in');
            assert.equal(await page.$eval('#opened-board', (b) => b.dataset.zoom), 'in');
            assert.deepEqual(errors, []);
        }));
});

// Puzzles of the sizes real sets hold (width by height, in cells): the
// small rooms of Microban and the original set up to the long halls and
// large mazes of the big collections, and a tall one.
const REAL_SIZES = [[5, 5], [7, 7], [8, 9], [10, 8], [12, 11], [14, 10], [19, 11], [20, 16], [22, 13], [25, 20],
                    [30, 20], [32, 12], [40, 25], [50, 30], [20, 40], [50, 50], [64, 40], [100, 100]];

// A room of width by height with the player, a box and a goal in it.
function roomOf(width, height) {
    return Array.from({ length: height }, (_, r) => {
        if (r === 0 || r === height - 1) return '#'.repeat(width);
        const inside = [...' '.repeat(width - 2)];
        if (r === 1) inside.splice(0, 3, '@', '$', '.');
        return `#${inside.join('')}#`;
    });
}

describe('on a phone', () => {
    test('at 390 x 740 the whole map and the pad are on screen together, and a tap plays', TIMEOUT, () =>
        withPage(async ({ page, errors }) => {
            const text = ['Sizes', '', ...REAL_SIZES.flatMap(([w, h]) => [`${w} x ${h}`, ...roomOf(w, h), ''])].join('\n');
            await page.setViewport({ width: 390, height: 740, isMobile: true, hasTouch: true });
            await load(page, 'sizes.txt', text);
            await openCard(page, 1);
            const fits = [];
            for (let k = 1; k <= REAL_SIZES.length; ++k) {
                if (k > 1) {
                    await page.click('#opened-next');
                    await page.waitForFunction((k) => document.querySelector('#opened-number').textContent === `Puzzle ${k}` &&
                        document.querySelector('#opened-board').dataset.state === 'tiles', { timeout: 10_000, polling: 20 }, k);
                }
                await nextFrames(page);
                const seen = await page.evaluate(() => {
                    const inView = (rect) => rect.top >= 0 && rect.left >= 0 && rect.bottom <= window.innerHeight + 0.5 &&
                        rect.right <= window.innerWidth + 0.5;
                    // The drawn map: its picture as the SVG shows it within its box.
                    const svg = document.querySelector('#opened-board svg');
                    const box = svg.getBoundingClientRect();
                    const view = svg.viewBox.baseVal;
                    const scale = Math.min(box.width / view.width, box.height / view.height);
                    const map = { left: box.left + (box.width - view.width * scale) / 2,
                                  top: box.top + (box.height - view.height * scale) / 2 };
                    Object.assign(map, { right: map.left + view.width * scale, bottom: map.top + view.height * scale });
                    const pad = document.querySelector('#opened-pad').getBoundingClientRect();
                    return { map: inView(map), pad: inView(pad), apart: map.bottom <= pad.top + 0.5,
                             tile: Number(scale.toFixed(1)) };
                });
                fits.push({ size: REAL_SIZES[k - 1].join(' x '), ...seen });
            }
            const together = fits.filter(({ map, pad, apart }) => map && pad && apart);
            console.log(`at 390 x 740, ${together.length} of ${fits.length} puzzles of real sets' sizes have the whole ` +
                        `map and the pad on screen together; tiles from ${Math.min(...fits.map((f) => f.tile))} to ` +
                        `${Math.max(...fits.map((f) => f.tile))} pixels`);
            assert.deepEqual(fits.filter((fit) => !together.includes(fit)), []);
            // A tap on the first map plays it, as a click does.
            await page.click('#opened-previous');
            const { x, y } = await cellPoint(page, 1, 2);
            await page.touchscreen.tap(x, y);
            assert.equal(await textOf(page, '#opened-counts'), '1 move, 1 push');
            await page.screenshot({ path: join(shots, 'phone-390x740.png') });
            assert.deepEqual(errors, []);
        }));
});

describe('a played map too small to read whole', () => {
    test('zooms in on the player, follows it, moves by a drag that takes no step, and still walks by a tap', TIMEOUT, () =>
        withPage(async ({ page, errors }) => {
            await page.setViewport({ width: 390, height: 740, isMobile: true, hasTouch: true });
            await load(page, 'wide.txt', ['Wide', '', 'Sixty-four', ...roomOf(64, 40), ''].join('\n'));
            await openCard(page, 1);
            assert.equal(await page.$eval('#opened-zoom', (bar) => bar.hidden), false, 'tiles of 5 pixels offer the zoom');
            // The part of the map the picture shows, in cells, and where the player stands.
            const view = () => page.evaluate(() => {
                const [x, y, width, height] = document.querySelector('#opened-board svg').getAttribute('viewBox')
                    .split(' ').map(Number);
                const player = document.querySelector('#opened-board [data-cell="@"]');
                return { x, y, width, height, zoom: document.querySelector('#opened-board').dataset.zoom,
                         player: [Number(player.dataset.row), Number(player.dataset.col)] };
            });
            const inView = ({ x, y, width, height, player: [r, c] }) =>
                c >= x && c + 1 <= x + width && r >= y && r + 1 <= y + height;
            await page.keyboard.press('+');
            await page.keyboard.press('+');
            let seen = await view();
            assert.equal(seen.zoom, 'in');
            assert.ok(seen.width < 64 && inView(seen), `zoomed in on the player: ${JSON.stringify(seen)}`);
            for (let i = 0; i < 40; ++i) await page.keyboard.press('ArrowDown');
            for (let i = 0; i < 40; ++i) await page.keyboard.press('ArrowRight');
            seen = await view();
            assert.deepEqual(seen.player, [38, 41]);
            assert.ok(inView(seen), `the view followed the player: ${JSON.stringify(seen)}`);
            assert.equal(await textOf(page, '#opened-counts'), '77 moves, 0 pushes');
            // A drag moves the view and takes no step.
            const box = await page.$eval('#opened-board', (b) => {
                const { x, y, width, height } = b.getBoundingClientRect();
                return { x: x + width / 2, y: y + height / 2 };
            });
            await page.mouse.move(box.x, box.y);
            await page.mouse.down();
            await page.mouse.move(box.x + 80, box.y, { steps: 4 });
            await page.mouse.up();
            const dragged = await view();
            assert.ok(dragged.x < seen.x, `the drag moved the view left: ${seen.x} to ${dragged.x}`);
            assert.equal(await textOf(page, '#opened-counts'), '77 moves, 0 pushes', 'a drag is no tap');
            // A tap on a cell in view walks there.
            const { x, y } = await cellPoint(page, 38, 38);
            await page.touchscreen.tap(x, y);
            assert.equal(await textOf(page, '#opened-counts'), '80 moves, 0 pushes');
            await page.screenshot({ path: join(shots, 'phone-zoomed.png') });
            await page.keyboard.press('0');
            seen = await view();
            assert.deepEqual([seen.x, seen.y, seen.width, seen.height, seen.zoom], [0, 0, 64, 40, 'fit']);
            assert.deepEqual(errors, []);
        }));

    test('a map whose tiles can be read whole offers no zoom', TIMEOUT, () => withPage(async ({ page }) => {
        await load(page, 'solutions.txt', solutionSet);
        await openCard(page, 1);
        assert.equal(await page.$eval('#opened-zoom', (bar) => bar.hidden), true);
    }));
});

describe('looks and reach', () => {
    const showcase = ['Showcase', '', 'Two boxes', 'A comment', ...twoBoxes, `Solution: ${twoBoxesSolution}`, '',
                      'Hexagons', '# # # #', ' # @ $ . #', '# # # #', 'Solution: lurd', ''].join('\n');
    for (const scheme of ['light', 'dark']) {
        test(`axe finds nothing in ${scheme} colours, with the replay, the share, the zoom and a solved card`, TIMEOUT, () =>
            withPage(async ({ page }) => {
                await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
                await page.evaluate(() => localStorage.clear());
                await load(page, 'showcase.txt', showcase);
                await openCard(page, 1);
                for (const key of ['ArrowRight', 'ArrowRight', 'ArrowDown', 'ArrowLeft', 'ArrowLeft', 'ArrowLeft',
                                   'ArrowLeft', 'ArrowUp', 'ArrowRight', 'ArrowDown', 'ArrowRight', 'ArrowUp']) {
                    await page.keyboard.press(key);
                }
                await page.click('#opened-replay-forward');
                assert.deepEqual(await axeViolations(page), []);
                await page.screenshot({ path: join(shots, `opened-${scheme}.png`) });
                await page.keyboard.press('n');
                await page.waitForFunction(() => document.querySelector('#opened-number').textContent === 'Puzzle 2');
                assert.match(await textOf(page, '#opened-replay-verdict'), /hexagons/);
                assert.deepEqual(await axeViolations(page), []);
                await page.keyboard.press('Escape');
                await page.waitForSelector('[data-puzzle="1"][data-solved="true"]');
                assert.deepEqual(await axeViolations(page), []);
                await page.screenshot({ path: join(shots, `cards-${scheme}.png`) });
                await load(page, 'huge.txt', ['Huge', '', 'Two thousand', ...hugeMap(), ''].join('\n'));
                await openCard(page, 1);
                await page.waitForFunction(() => document.querySelector('#opened-board').dataset.zoom === 'in',
                                           { timeout: 60_000, polling: 20 });
                assert.deepEqual(await axeViolations(page), []);
                await page.screenshot({ path: join(shots, `huge-${scheme}.png`) });
                await page.evaluate(() => localStorage.clear());
            }));
    }

    test('at 320 px nothing of the opened card goes off the side, for a game, a replay and a huge map', TIMEOUT, () =>
        withPage(async ({ page, errors }) => {
            await page.setViewport({ width: 320, height: 640, isMobile: true, hasTouch: true });
            const overflow = () => page.evaluate(() => {
                const dialog = document.querySelector('#opened');
                const wide = [...dialog.querySelectorAll('*')].filter((element) => {
                    const rect = element.getBoundingClientRect();
                    return rect.width > 0 && (rect.right > window.innerWidth + 0.5 || rect.left < -0.5);
                }).map((element) => element.id || element.className || element.tagName);
                return { wide, scrolls: dialog.scrollWidth > dialog.clientWidth };
            });
            await load(page, 'solutions.txt', solutionSet);
            await openCard(page, 1);
            assert.deepEqual(await overflow(), { wide: [], scrolls: false });
            await page.screenshot({ path: join(shots, 'opened-320.png'), fullPage: false });
            await page.keyboard.press('Escape');
            await load(page, 'huge.txt', ['Huge', '', 'Two thousand', ...hugeMap(), ''].join('\n'));
            await openCard(page, 1);
            await page.waitForFunction(() => document.querySelector('#opened-board').dataset.zoom === 'in',
                                       { timeout: 60_000, polling: 20 });
            assert.deepEqual(await overflow(), { wide: [], scrolls: false });
            await page.screenshot({ path: join(shots, 'huge-320.png') });
            assert.deepEqual(errors, []);
        }));
});
