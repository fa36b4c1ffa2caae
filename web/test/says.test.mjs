// SPDX-License-Identifier: MIT
// What the cards show of what a puzzle says, in a real browser: each puzzle
// drawn by its own variant in a set that mixes them, a title taken from a
// "Title:" line below the map, the author, a badge for each problem of a
// broken level, and the opened card with the lines as they stand and the
// identity. Expectations are written here by hand. With CRATEWISE_SHOTS set
// to a folder, the cards are also photographed there, wide and narrow.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { chooseFile, join, nextFrames, pageTests, settled } from '../../testing/javascript/harness.mjs';

const { withPage, written } = pageTests('sets');
const TIMEOUT = { timeout: 120_000 };
const shots = process.env.CRATEWISE_SHOTS;

// A Sokoban puzzle with its title below the map, a Hexoban one that says
// so on a map in square rows, one in Hexoban's layout that does not say,
// and a broken one: no box for its goal, and its walls open.
const MIXED = [
    'Mixed set', '',
    '; Squares', '#####', '#@$.#', '#####', 'Title: Squares by name', 'Author: Ann', '',
    '; Said', 'Game: Hexoban', '#######', '#@ $ .#', '#######', '',
    '; Laid out', '   # # # ', '  # +   # ', ' # $ * $ # ', '  # . .   # ', '   # # # #', '',
    '; Broken', '#####', '#@ . ', '#####', '',
].join('\n');

async function cards(page) {
    await page.waitForFunction(() => {
        const all = [...document.querySelectorAll('[data-puzzle]')];
        return all.length === 4 && all.every((card) => card.dataset.drawn === 'true');
    }, { timeout: 30_000, polling: 20 });
    return page.$$eval('[data-puzzle]', (all) => all.map((card) => ({
        puzzle: Number(card.dataset.puzzle),
        variant: card.dataset.variant,
        grid: card.querySelector('svg').dataset.grid,
        hexTiles: card.querySelectorAll('use[href^="#cw-hex-"]').length,
        squareTiles: card.querySelectorAll('use:not([href^="#cw-hex-"])').length,
        title: card.querySelector('.title')?.textContent ?? null,
        author: card.querySelector('.author')?.textContent ?? null,
        badges: [...card.querySelectorAll('.problems li')].map((badge) => [badge.textContent, badge.title]),
    })));
}

async function photograph(page, name) {
    if (shots) await page.screenshot({ path: join(shots, `${name}.png`), fullPage: true });
}

test('each puzzle of a mixed set is drawn by its own variant, titled and flagged as the library reads it', TIMEOUT,
     () => withPage(async (session, page) => {
         await page.setViewport({ width: 1280, height: 1000 });
         await chooseFile(page, written('mixed.txt', MIXED));
         assert.deepEqual(await settled(page), { state: 'done', text: 'mixed.txt 4 puzzles.' });
         const shown = await cards(page);
         const expected = [
             { puzzle: 1, variant: 'Sokoban', grid: 'squares', title: 'Squares by name', author: 'by Ann', badges: [] },
             { puzzle: 2, variant: 'Hexoban', grid: 'hexagons', title: 'Said', author: null,
               badges: [['open', 'the walls do not close the level']] },
             { puzzle: 3, variant: 'Hexoban', grid: 'hexagons', title: 'Laid out', author: null,
               badges: [['box-goal-mismatch', 'boxes and goals differ in number']] },
             { puzzle: 4, variant: 'Sokoban', grid: 'squares', title: 'Broken', author: null,
               badges: [['no-box', 'no box'], ['box-goal-mismatch', 'boxes and goals differ in number'],
                        ['open', 'the walls do not close the level']] },
         ];
         assert.deepEqual(shown.map(({ hexTiles, squareTiles, ...card }) => card), expected);
         for (const card of shown) {
             const hex = card.grid === 'hexagons';
             assert.ok(hex ? card.hexTiles > 0 && card.squareTiles === 0 : card.squareTiles > 0 && card.hexTiles === 0,
                       `puzzle ${card.puzzle}: its tiles are all ${card.grid}`);
         }
         await photograph(page, 'mixed-desktop');
         // At 320 pixels the cards stand one under another, and only those near the window are made.
         await page.setViewport({ width: 320, height: 900 });
         await nextFrames(page);
         await page.waitForSelector('[data-puzzle="1"][data-drawn="true"]');
         await photograph(page, 'mixed-320');

         // Opened, a card shows its lines as they stand, its problems and its identity.
         await page.setViewport({ width: 1280, height: 1000 });
         await nextFrames(page);
         await page.click('[data-puzzle="1"] button[data-action="open"]');
         await page.waitForSelector('#opened[open] #opened-board svg');
         const opened = await page.evaluate(() => ({
             title: document.querySelector('#opened-title').textContent,
             author: document.querySelector('#opened-author').textContent,
             above: document.querySelector('#opened-comments pre').textContent,
             notes: document.querySelector('#opened-notes pre').textContent,
             identity: document.querySelector('#opened-identity').textContent,
         }));
         assert.deepEqual({ ...opened, identity: undefined },
                          { title: 'Squares by name', author: 'by Ann', above: '; Squares',
                            notes: 'Title: Squares by name\nAuthor: Ann', identity: undefined });
         assert.match(opened.identity, /^Identity [0-9a-f]{16}$/);
         await photograph(page, 'opened-desktop');
         await page.setViewport({ width: 320, height: 900 });
         await nextFrames(page);
         await photograph(page, 'opened-320');
         await page.click('#opened-close');

         // The broken level opened: its badges, and it cannot be played.
         await page.setViewport({ width: 1280, height: 1000 });
         await nextFrames(page);
         await page.click('[data-puzzle="4"] button[data-action="open"]');
         await page.waitForSelector('#opened[open] #opened-board svg');
         assert.deepEqual(await page.evaluate(() => ({
             badges: [...document.querySelectorAll('#opened-problems li')].map((badge) => badge.textContent),
             unplayable: document.querySelector('#opened-unplayable').textContent,
         })), { badges: ['no-box', 'box-goal-mismatch', 'open'],
                unplayable: 'This map cannot be played here: it has no box to push.' });
         await photograph(page, 'opened-broken');
         assert.deepEqual(session.errors, []);
     }));
