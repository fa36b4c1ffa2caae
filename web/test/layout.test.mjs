// SPDX-License-Identifier: MIT
// The page's layout and the help it gives around the cards: the grid at a
// wide and two narrow windows, a long file name shown whole, a title taken
// from the notes, the notice for a UTF-16 or binary file, the extension's
// hint, going to a puzzle of a large set, and the page on paper.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { before, describe, test } from 'node:test';
import { chooseFile, join, nativeBuild, nextFrames, readdirSync, root, runTool, scratchDir, settled,
         sharedBrowser, webBuild, withOpenPage, writtenFile } from './harness.mjs';

const shared = sharedBrowser();

const TIMEOUT = { timeout: 120_000 };
const sampler = join(root, 'examples/sampler.txt');
let downloads;
let sets;

before(async () => {
    downloads = scratchDir('downloads');
    sets = scratchDir('sets');
});

const withPage = (body) => withOpenPage(shared.browser, shared.server.url, downloads, body);
const written = (name, content) => writtenFile(sets, name, content);

// What the tool says last, as the page's status gives it.
function toolSays(path, name) {
    return runTool(path, name).stdout.trim().split('\n').pop().replace(/^Cratewise: /, '');
}

async function drawn(page) {
    await page.waitForFunction(() => {
        const cards = [...document.querySelectorAll('[data-puzzle]')];
        return cards.length > 0 && cards.every((card) => card.dataset.drawn === 'true');
    }, { timeout: 30_000, polling: 20 });
}

// Everything that sticks out: the page wider than its window, a card past
// the window's sides, a control or hint past the box of any element it is
// in. Empty when all fits.
async function overflows(page) {
    return page.evaluate(() => {
        const found = [];
        const root = document.documentElement;
        if (root.scrollWidth > root.clientWidth) found.push(`page ${root.scrollWidth} wide in ${root.clientWidth}`);
        const name = (e) => e.id ? `#${e.id}` : `${e.tagName.toLowerCase()}.${e.className}`;
        for (const card of document.querySelectorAll('[data-puzzle]')) {
            const box = card.getBoundingClientRect();
            if (box.left < -0.5 || box.right > root.clientWidth + 0.5) {
                found.push(`card ${card.dataset.puzzle} at ${box.left}..${box.right}`);
            }
        }
        const controls = document.querySelectorAll('main input, main select, main textarea, main button, ' +
                                                   'main label, main .hint, main summary');
        for (const control of controls) {
            const box = control.getBoundingClientRect();
            if (box.width === 0 && box.height === 0) continue;
            for (let outer = control.parentElement; outer && outer !== document.body; outer = outer.parentElement) {
                const around = outer.getBoundingClientRect();
                if (box.left < around.left - 0.5 || box.right > around.right + 0.5) {
                    found.push(`${name(control)} (${box.left}..${box.right}) out of ${name(outer)} ` +
                               `(${around.left}..${around.right})`);
                    break;
                }
            }
        }
        return found;
    });
}

describe('the layout', () => {
    for (const width of [1280, 390, 320]) {
        test(`at ${width} px nothing sticks out and there is no sideways scroll`, TIMEOUT,
             () => withPage(async (session, page) => {
                 await page.setViewport({ width, height: 900 });
                 await chooseFile(page, sampler);
                 await settled(page);
                 await drawn(page);
                 await page.click('details.paste summary');
                 await nextFrames(page);
                 assert.deepEqual(await overflows(page), []);
                 await page.screenshot({ path: join(webBuild, `layout-${width}.png`), fullPage: true });
                 assert.deepEqual(session.errors, []);
             }));
    }

    test('at 1280 px the cards fill the row and stand in its middle', TIMEOUT, () => withPage(async (session, page) => {
        await chooseFile(page, sampler);
        await settled(page);
        await drawn(page);
        const row = await page.evaluate(() => {
            const cards = [...document.querySelectorAll('[data-puzzle]')].map((c) => c.getBoundingClientRect());
            const top = Math.min(...cards.map((c) => c.top));
            const first = cards.filter((c) => Math.abs(c.top - top) < 1);
            return {
                columns: first.length,
                left: Math.min(...first.map((c) => c.left)),
                right: document.documentElement.clientWidth - Math.max(...first.map((c) => c.right)),
            };
        });
        assert.ok(row.columns >= 4, `${row.columns} cards in a row`);
        assert.ok(Math.abs(row.left - row.right) <= 4, `margins ${row.left} and ${row.right}`);
        assert.ok(row.right <= 40, `a strip of ${row.right} px on the right`);
    }));
});

test('a long file name is cut on the card, and shown whole on hover and on focus', TIMEOUT,
     () => withPage(async (session, page) => {
         const name = 'a collection with a rather long name to show on every card of it.txt';
         const path = written('long.txt', readFileSync(sampler));
         const expected = readdirSync(runTool(path, name).dir).sort()[0];
         await chooseFile(page, path, name);
         await settled(page);
         await drawn(page);
         const selector = '[data-puzzle="1"] .file-name';
         const look = () => page.$eval(selector, (e) => ({
             text: e.textContent, title: e.title, whole: e.scrollWidth <= e.clientWidth,
             focused: document.activeElement === e,
         }));
         assert.deepEqual(await look(), { text: expected, title: expected, whole: false, focused: false });
         await page.hover(selector);
         assert.equal((await look()).whole, true, 'shown whole under the pointer');
         await page.mouse.move(1, 1);
         assert.equal((await look()).whole, false, 'cut again');
         // Tab from the card's heading, as a person would, reaches the name.
         await page.$eval('[data-puzzle="1"]', (card) => {
             card.tabIndex = -1;
             card.focus();
         });
         await page.keyboard.press('Tab');
         assert.deepEqual(await look(), { text: expected, title: expected, whole: true, focused: true });
         await page.screenshot({ path: join(webBuild, 'layout-file-name.png') });
     }));

test('the card\'s title is the first line above the map, or else a "Title:" line of its notes', TIMEOUT,
     () => withPage(async (session, page) => {
         const path = written('titles.txt', [
             'Header', '', 'First above', 'a comment', '#####', '#@$.#', '#####', 'Title: not this one', '',
             '#####', '#@$.#', '#####', 'Author: someone', 'Title: From the notes', '',
             '#####', '#.$@#', '#####', 'Author: no title', '',
         ].join('\n'));
         await chooseFile(page, path);
         assert.deepEqual(await settled(page), { state: 'done', text: toolSays(path, 'titles.txt') });
         await drawn(page);
         const titles = await page.$$eval('[data-puzzle]', (cards) => cards.map((card) => [
             card.dataset.puzzle, card.querySelector('.title')?.textContent ?? null]));
         assert.deepEqual(titles, [['1', 'First above'], ['2', 'Title: From the notes'], ['3', null]]);
     }));

describe('a file that is not plain text', () => {
    const cases = [
        ['UTF-16LE with its byte-order mark', 'wide.txt',
         Buffer.from(`\ufeff${readFileSync(sampler, 'latin1')}`, 'utf16le'), /^This file looks like UTF-16 text: /],
        ['UTF-16BE with its byte-order mark', 'wide-be.txt',
         Buffer.from(Buffer.from(`\ufeff${readFileSync(sampler, 'latin1')}`, 'utf16le').swap16()),
         /^This file looks like UTF-16 text: /],
        ['mostly control bytes', 'binary.bin',
         Buffer.concat([Buffer.from('#####\n#@$.#\n#####\n\n', 'latin1'),
                        Buffer.from(Array.from({ length: 4000 }, (_, i) => (i * 7) % 32))]),
         /^This file looks like binary data, not text: /],
        ['plain text', 'sampler.txt', readFileSync(sampler), null],
    ];
    for (const [label, name, content, notice] of cases) {
        test(`${label}: split as the tool splits it, with ${notice ? 'a' : 'no'} notice`, TIMEOUT,
             () => withPage(async (session, page) => {
                 const path = written(name, content);
                 await chooseFile(page, path);
                 assert.deepEqual(await settled(page), { state: 'done', text: toolSays(path, name) });
                 if (notice !== null) {
                     await page.waitForFunction(() => document.querySelector('#notice').textContent !== '',
                                                { timeout: 10_000, polling: 20 });
                 }
                 await nextFrames(page);
                 const text = await page.$eval('#notice', (e) => e.textContent);
                 if (notice === null) {
                     assert.equal(text, '');
                 } else {
                     assert.match(text, notice);
                     assert.match(text, /split byte for byte as the cratewise tool splits it/);
                 }
                 assert.deepEqual(session.errors, []);
             }));
    }
});

test('the extension\'s hint says an empty field is the tool\'s default, xsb', TIMEOUT,
     () => withPage(async (session, page) => {
         const hint = await page.$eval('#extension', (input) =>
             document.getElementById(input.getAttribute('aria-describedby'))?.textContent ?? null);
         assert.match(hint ?? '', /empty/i);
         assert.match(hint ?? '', /default, xsb/);
     }));

test('"go to puzzle" scrolls a set of 3000 to the puzzle and focuses its card', TIMEOUT,
     () => withPage(async (session, page) => {
         const path = written('many.txt', execFileSync(join(nativeBuild, 'bench/gen'), ['3000', '--seed', '5'],
                                                        { maxBuffer: 1 << 28 }));
         await chooseFile(page, path);
         assert.deepEqual(await settled(page), { state: 'done', text: toolSays(path, 'many.txt') });
         await drawn(page);
         for (const n of [2345, 3000, 17]) {
             await page.$eval('#go-to-number', (input) => { input.value = ''; });
             await page.type('#go-to-number', String(n));
             await page.keyboard.press('Enter');
             await page.waitForFunction((n) => document.activeElement?.dataset.puzzle === String(n),
                                        { timeout: 10_000, polling: 20 }, n);
             await drawn(page);
             const box = await page.evaluate(() => {
                 const r = document.activeElement.getBoundingClientRect();
                 return { top: r.top, bottom: r.bottom, height: window.innerHeight };
             });
             assert.ok(box.top >= 0 && box.bottom <= box.height, `card ${n} at ${box.top}..${box.bottom}`);
         }
         await page.$eval('#go-to-number', (input) => { input.value = '3001'; });
         await page.click('#go-to-button');
         assert.match(await page.$eval('#notice', (e) => e.textContent), /no puzzle 3001/);
         assert.deepEqual(session.errors, []);
     }));

test('printed, the controls are hidden and the cards are maps without boxes', TIMEOUT,
     () => withPage(async (session, page) => {
         await chooseFile(page, sampler);
         await settled(page);
         await drawn(page);
         await page.emulateMediaType('print');
         await nextFrames(page);
         const look = await page.evaluate(() => {
             const hidden = (selector) => [...document.querySelectorAll(selector)].every(
                 (e) => e.getBoundingClientRect().height === 0 || getComputedStyle(e).display === 'none');
             const card = getComputedStyle(document.querySelector('[data-puzzle]'));
             return {
                 controls: ['.controls', '#download-all', '#filter', '#go-to', '.card .actions', '#progress']
                     .filter((s) => !hidden(s)),
                 border: card.borderTopWidth,
                 breakInside: card.breakInside,
                 maps: [...document.querySelectorAll('[data-puzzle] svg')].every(
                     (svg) => svg.getBoundingClientRect().height > 0),
             };
         });
         assert.deepEqual(look, { controls: [], border: '0px', breakInside: 'avoid', maps: true });
         await page.screenshot({ path: join(webBuild, 'layout-print.png'), fullPage: true });
     }));
