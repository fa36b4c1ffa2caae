// SPDX-License-Identifier: MIT
// Playing in a library of several sets, in a real browser: the opened card
// names its set; a level solved in one set shows solved on its every card,
// the same level turned in another set too; a level's text copied is its
// own set's; next and previous go in the order the sort shows, from set to
// set; screenshots of three sets with a solved card and of the opened card
// replaying its set's solution, on a desktop and on phones, light and dark.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { join, nextFrames, pageTests, settled } from '../../testing/javascript/harness.mjs';

const { shared, withPage, written, shots } = pageTests('library-play', 'library-play-shots');
const TIMEOUT = { timeout: 120_000 };

// Two boxes, solved by hand in 12 moves and 4 pushes; the same level turned
// a quarter clockwise, worked out by hand.
const twoBoxes = ['########', '#  .   #', '# $@$ .#', '#      #', '########'];
const twoBoxesSolution = 'RRdllll\nuRdrU';
const twoBoxesTurned = ['#####', '#   #', '# $ #', '# @.#', '# $ #', '#   #', '# . #', '#####'];
const KEY_OF_MOVE = { l: 'ArrowLeft', r: 'ArrowRight', u: 'ArrowUp', d: 'ArrowDown' };

// Titles chosen so that sorting by title mixes the sets: Filler (b 2),
// First (a 1), Other (c 1), Small (a 2), Turned (b 1).
const SETS = {
    'a.txt': ['Set A', '', 'First', ...twoBoxes, `Solution: ${twoBoxesSolution}`, '',
              'Small', '#####', '#@$.#', '#####', ''].join('\n'),
    'b.txt': ['Set B', '', 'Turned', ...twoBoxesTurned, '', 'Filler', '######', '#@ $.#', '######', ''].join('\n'),
    'c.txt': ['Set C', '', 'Other', '#######', '#@ $ .#', '#######', ''].join('\n'),
};

async function loadSets(page) {
    const paths = Object.entries(SETS).map(([name, text]) => written(name, text));
    await (await page.$('input#collection-file')).uploadFile(...paths);
    await settled(page);
    await page.waitForSelector('#puzzles .card[data-drawn="true"]', { timeout: 30_000 });
}

const cardOf = (set, n) => `.card[data-set="${set}"][data-puzzle="${n}"]`;

// The grid draws the cards near the view alone: it is scrolled from the top
// until the card stands drawn.
async function scrollToCard(page, set, n) {
    await page.evaluate(() => window.scrollTo(0, 0));
    for (let step = 0; step < 100; ++step) {
        await nextFrames(page);
        const card = await page.$(`${cardOf(set, n)}[data-drawn="true"]`);
        if (card) {
            await card.evaluate((element) => element.scrollIntoView({ block: 'center' }));
            await nextFrames(page);
            return;
        }
        await page.evaluate(() => window.scrollBy(0, Math.floor(window.innerHeight / 2)));
    }
    assert.fail(`${set} ${n} is never drawn`);
}
const textOf = (page, selector) => page.$eval(selector, (element) => element.textContent);

function openedAs(page, heading) {
    return page.waitForFunction((heading) => document.querySelector('#opened').open &&
        document.querySelector('#opened-number').textContent === heading &&
        document.querySelector('#opened-board').dataset.state !== undefined, { timeout: 10_000, polling: 20 }, heading);
}

async function openCard(page, set, n) {
    await scrollToCard(page, set, n);
    await page.click(`${cardOf(set, n)} button[data-action="open"]`);
    // The set is named as its section is, without the file's extension.
    await openedAs(page, `Puzzle ${n} of ${set.replace(/\.txt$/, '')}`);
}

// The cards marked solved, as "set puzzle".
const solvedCards = (page) => page.$$eval('.card[data-solved="true"]', (cards) =>
    cards.map((card) => `${card.dataset.set} ${card.dataset.puzzle}`).sort());

describe('playing in several sets', () => {
    test('a level solved in one set is solved on its every card, turned or not; the opened card names its set ' +
         'and copies its own set\'s text', TIMEOUT, () => withPage(async ({ page, errors }) => {
        await page.browserContext().overridePermissions(new URL(shared.server.url).origin,
                                                        ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
        await page.evaluate(() => localStorage.clear());
        await loadSets(page);
        assert.deepEqual(await solvedCards(page), []);
        await openCard(page, 'a.txt', 1);
        for (const move of twoBoxesSolution.replace('\n', '')) await page.keyboard.press(KEY_OF_MOVE[move.toLowerCase()]);
        assert.equal(await textOf(page, '#opened-solved'), 'Solved in 12 moves, 4 pushes.');
        await page.keyboard.press('Escape');
        await scrollToCard(page, 'b.txt', 1);
        await page.waitForSelector(`${cardOf('b.txt', 1)}[data-solved="true"]`);
        await scrollToCard(page, 'a.txt', 1);
        await page.waitForSelector(`${cardOf('a.txt', 1)}[data-solved="true"]`);
        await page.setViewport({ width: 1280, height: 3000 });
        await scrollToCard(page, 'c.txt', 1);
        assert.equal(await page.$$eval('#puzzles .card', (cards) => cards.length), 5, 'every card drawn');
        assert.deepEqual(await solvedCards(page), ['a.txt 1', 'b.txt 1']);
        assert.equal(await textOf(page, `${cardOf('b.txt', 1)} .solved-mark`), ' · solved in 12');
        // The turned level opens at its start, its best the first set's.
        await openCard(page, 'b.txt', 1);
        assert.equal(await textOf(page, '#opened-best'), 'Best: 12 moves, 4 pushes.');
        await page.keyboard.press('Escape');
        // A puzzle past the first set's: its text is the second set's second.
        await openCard(page, 'b.txt', 2);
        await page.click('#opened-copy-text');
        await page.waitForFunction(() => document.querySelector('#opened-shared').textContent.includes('text'));
        assert.equal(await page.evaluate(() => navigator.clipboard.readText()), 'Filler\n######\n#@ $.#\n######\n');
        await page.keyboard.press('Escape');
        assert.deepEqual(errors, []);
    }));

    test('next and previous follow the sort across the sets, the ends disabled', TIMEOUT, () =>
        withPage(async ({ page, errors }) => {
            await loadSets(page);
            await page.select('#sort', 'title');
            // Sections stand only in the sets' order: once they are gone, the sort is shown.
            await page.waitForFunction(() => document.querySelector('.set-head') === null &&
                [...document.querySelectorAll('#puzzles .card')].every((card) => card.dataset.drawn === 'true'),
            { timeout: 10_000, polling: 20 });
            const order = ['Puzzle 2 of b', 'Puzzle 1 of a', 'Puzzle 1 of c', 'Puzzle 2 of a', 'Puzzle 1 of b'];
            await openCard(page, 'b.txt', 2);
            const disabled = (id) => page.$eval(id, (button) => button.getAttribute('aria-disabled') === 'true' ||
                                                button.disabled);
            assert.equal(await disabled('#opened-previous'), true, 'nothing before the first shown');
            for (const heading of order.slice(1)) {
                await page.click('#opened-next');
                await openedAs(page, heading);
            }
            assert.equal(await disabled('#opened-next'), true, 'nothing after the last shown');
            await page.keyboard.press('p');
            await openedAs(page, order[3]);
            assert.deepEqual(errors, []);
        }));
});

describe('looks of playing in several sets', () => {
    const SIZES = [['desktop', 1280, 900], ['390', 390, 740], ['320', 320, 640]];
    for (const scheme of ['light', 'dark']) {
        for (const [name, width, height] of SIZES) {
            test(`${name} px, ${scheme}: three sets with a solved card, then the opened card replaying, nothing ` +
                 'sticking out sideways', TIMEOUT, () => withPage(async ({ page, errors }) => {
                await page.setViewport({ width, height });
                await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
                await page.evaluate(() => localStorage.clear());
                await loadSets(page);
                // The first set's second puzzle, solved by one push, stands in the first rows.
                await openCard(page, 'a.txt', 2);
                await page.keyboard.press('ArrowRight');
                await page.keyboard.press('Escape');
                await page.waitForSelector(`${cardOf('a.txt', 2)}[data-solved="true"]`);
                await page.evaluate(() => window.scrollTo(0, 0));
                await nextFrames(page);
                const sticking = () => page.evaluate(() => {
                    const room = document.documentElement.clientWidth;
                    return [...document.querySelectorAll('body *')].filter((element) => {
                        const box = element.getBoundingClientRect();
                        return box.width > 0 && (box.right > room + 0.5 || box.left < -0.5) && !element.closest('[hidden]') &&
                            !element.closest('#opened-board');
                    }).map((element) => element.id || element.className || element.tagName);
                });
                assert.deepEqual(await sticking(), []);
                // A card's lines stand whole beside a tall map (the turned level's).
                await scrollToCard(page, 'b.txt', 1);
                assert.deepEqual(await page.$$eval('#puzzles .card :is(.title, .facts, .also)', (lines) => lines
                    .filter((line) => line.clientHeight < line.scrollHeight)
                    .map((line) => `${line.closest('.card').dataset.set} ${line.closest('.card').dataset.puzzle} ${line.className}`)),
                [], 'lines cut through');
                await page.evaluate(() => window.scrollTo(0, 0));
                await nextFrames(page);
                await page.screenshot({ path: join(shots, `sets-${name}-${scheme}.png`), fullPage: true });
                await openCard(page, 'a.txt', 1);
                await page.select('#opened-replay-speed', '100');
                await page.click('#opened-replay-play');
                await page.waitForFunction(() => document.querySelector('#opened-replay-at').textContent.startsWith('Step 12'),
                                           { timeout: 30_000, polling: 20 });
                assert.deepEqual(await sticking(), []);
                await page.screenshot({ path: join(shots, `opened-${name}-${scheme}.png`) });
                assert.deepEqual(errors, []);
            }));
        }
    }
});
