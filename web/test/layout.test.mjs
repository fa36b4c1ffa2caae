// SPDX-License-Identifier: MIT
// The page's layout and the help it gives around the cards: the grid at a
// wide and two narrow windows, a long file name cut in its middle and shown
// whole, a title taken from a "Title:" line, the notice for a UTF-16 or binary
// file, the extension's hint, going to a puzzle of a large set, every
// puzzle on paper, and the fields' colours.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { describe, test } from 'node:test';
import { chooseFile, join, nativeBuild, nextFrames, pageTests, readdirSync, root, runTool, settled, webBuild }
    from '../../testing/javascript/harness.mjs';

const { withPage, written } = pageTests('sets');

const TIMEOUT = { timeout: 120_000 };
const sampler = join(root, 'examples/sampler.txt');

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

// The characters of an element's text that are in sight: each one's box
// within every box around it that clips, as far as the card.
async function textInSight(page, selector) {
    return page.$eval(selector, (element) => {
        const clips = [];
        for (let at = element; at; at = at.parentElement) {
            if (getComputedStyle(at).overflowX !== 'visible') clips.push(at.getBoundingClientRect());
            if (at.classList.contains('card')) break;
        }
        let seen = '';
        const walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
        for (let node = walker.nextNode(); node; node = walker.nextNode()) {
            for (let i = 0; i < node.length; ++i) {
                const range = document.createRange();
                range.setStart(node, i);
                range.setEnd(node, i + 1);
                const box = range.getBoundingClientRect();
                const inside = clips.every((clip) => box.left >= clip.left - 0.5 && box.right <= clip.right + 0.5);
                seen += inside ? node.data[i] : '\u0000';
            }
        }
        return seen;
    });
}

test('a long file name is cut in its middle on the card, its number in sight, and shown whole on hover and on focus',
     TIMEOUT, () => withPage(async (session, page) => {
         const name = 'a collection with a rather long name to show on every card of it.txt';
         const path = written('long.txt', readFileSync(sampler));
         const expected = readdirSync(runTool(path, name).dir).sort()[0];
         // The number and the extension, as the tool ends the name.
         const ending = expected.slice(expected.lastIndexOf('_'));
         assert.equal(ending, '_1.xsb');
         await chooseFile(page, path, name);
         await settled(page);
         await drawn(page);
         const selector = '[data-puzzle="1"] .file-name';
         const look = async () => {
             const seen = await textInSight(page, selector);
             return page.$eval(selector, (e, seen, ending) => ({
                 text: e.textContent, title: e.title, whole: !seen.includes('\u0000'),
                 endInSight: seen.endsWith(ending), startInSight: seen.startsWith('a coll'),
                 focused: document.activeElement === e,
             }), seen, ending);
         };
         const cut = { text: expected, title: expected, whole: false, endInSight: true, startInSight: true,
                       focused: false };
         assert.deepEqual(await look(), cut);
         await page.hover(selector);
         assert.equal((await look()).whole, true, 'shown whole under the pointer');
         await page.mouse.move(1, 1);
         assert.deepEqual(await look(), cut, 'cut again');
         // Tab from the card's heading, as a person would, reaches the name.
         await page.$eval('[data-puzzle="1"]', (card) => {
             card.tabIndex = -1;
             card.focus();
         });
         await page.keyboard.press('Tab');
         assert.deepEqual(await look(), { ...cut, whole: true, focused: true });
         await page.screenshot({ path: join(webBuild, 'layout-file-name.png') });
     }));

test('the card\'s title is the first "Title:" value, else the first plain line above the map', TIMEOUT,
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
         assert.deepEqual(titles, [['1', 'not this one'], ['2', 'From the notes'], ['3', null]]);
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
         const path = written('many.txt', execFileSync(join(nativeBuild, 'testing/gen'), ['3000', '--seed', '5'],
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
         // What the notice says of a number out of range, and of none.
         for (const [typed, says] of [['3001', /^There is no puzzle 3001: the puzzles are numbered 1 to 3000\.$/],
                                      ['', /^Type the number of a puzzle, from 1 to 3000/]]) {
             await page.$eval('#go-to-number', (input) => { input.value = ''; });
             if (typed) await page.type('#go-to-number', typed);
             await page.click('#go-to-button');
             assert.match(await page.$eval('#notice', (e) => e.textContent), says, `'${typed}'`);
         }
         assert.deepEqual(session.errors, []);
     }));

// 150 puzzles, every third with "third" in its title: far more than the
// cards drawn at once.
const PRINTED = 150;
const manySet = ['Many', '', ...Array.from({ length: PRINTED }, (_, k) => [
    `Number ${k + 1}${(k + 1) % 3 === 0 ? ', a third' : ''}`, '#####', '#@$.#', '#####', '']).flat()].join('\n');

// The numbers of the maps a person sees: each map's picture is labelled
// "Map of puzzle N", and one in sight has a size.
function mapsInSight(page) {
    return page.$$eval('svg[role="img"] > title', (titles) => titles
        .filter((title) => title.parentElement.getBoundingClientRect().height > 0)
        .map((title) => Number(title.textContent.replace(/^Map of puzzle /, ''))));
}

describe('on paper', () => {
    const cases = [
        ['the whole set', '', Array.from({ length: PRINTED }, (_, k) => k + 1)],
        ['what the filter shows', 'third', Array.from({ length: PRINTED / 3 }, (_, k) => 3 * (k + 1))],
    ];
    for (const [label, query, numbers] of cases) {
        test(`${label} is printed, every puzzle of it, with the controls hidden and no box around the cards`, TIMEOUT,
             () => withPage(async (session, page) => {
                 await chooseFile(page, written('many.txt', manySet));
                 await settled(page);
                 await drawn(page);
                 if (query) {
                     await page.$eval('#filter', (input, value) => {
                         input.value = value;
                         input.dispatchEvent(new Event('input', { bubbles: true }));
                     }, query);
                     await page.waitForFunction((n) => document.querySelector('#summary').textContent.startsWith(`${n} of `),
                                                { timeout: 10_000 }, numbers.length);
                     await drawn(page);
                 }
                 const onScreen = await mapsInSight(page);
                 assert.ok(onScreen.length < numbers.length, `${onScreen.length} maps drawn on screen`);
                 await page.emulateMediaType('print');
                 await page.waitForFunction((n) => [...document.querySelectorAll('svg[role="img"] > title')]
                     .filter((title) => title.parentElement.getBoundingClientRect().height > 0).length >= n,
                 { timeout: 30_000, polling: 50 }, numbers.length);
                 assert.deepEqual((await mapsInSight(page)).sort((a, b) => a - b), numbers);
                 const look = await page.evaluate(() => {
                     const hidden = (selector) => [...document.querySelectorAll(selector)].every(
                         (e) => e.getBoundingClientRect().height === 0 || getComputedStyle(e).display === 'none');
                     const card = [...document.querySelectorAll('.card')].find((c) => c.getBoundingClientRect().height > 0);
                     const style = getComputedStyle(card);
                     return {
                         controls: ['.controls', '#download-all', '#filter', '#go-to', '.card .actions', '#progress',
                                    '.card button'].filter((s) => !hidden(s)),
                         border: style.borderTopWidth,
                         breakInside: style.breakInside,
                     };
                 });
                 assert.deepEqual(look, { controls: [], border: '0px', breakInside: 'avoid' });
                 if (!query) await page.screenshot({ path: join(webBuild, 'layout-print.png'), fullPage: true });

                 // Back on screen, the grid as it was; and a print from the
                 // browser, which lays the page out as soon as beforeprint
                 // has run, finds every puzzle there at once.
                 await page.emulateMediaType('screen');
                 await page.waitForFunction((n) => document.querySelectorAll('svg[role="img"] > title').length < n,
                                            { timeout: 10_000, polling: 50 }, numbers.length);
                 const inDocument = await page.evaluate(() => {
                     const numbers = () => new Set([...document.querySelectorAll('svg[role="img"] > title')]
                         .map((title) => Number(title.textContent.replace(/^Map of puzzle /, ''))));
                     window.dispatchEvent(new Event('beforeprint'));
                     const printing = [...numbers()].sort((a, b) => a - b);
                     window.dispatchEvent(new Event('afterprint'));
                     return { printing, after: numbers().size };
                 });
                 assert.deepEqual(inDocument.printing, numbers);
                 assert.ok(inDocument.after < numbers.length, `${inDocument.after} maps left after the print`);
                 assert.deepEqual(session.errors, []);
             }));
    }
});

describe('the fields', () => {
    for (const scheme of ['light', 'dark']) {
        test(`at 320 px in ${scheme} colours every field has the same colours`, TIMEOUT,
             () => withPage(async (session, page) => {
                 await page.setViewport({ width: 320, height: 900 });
                 await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
                 await chooseFile(page, sampler);
                 await settled(page);
                 await page.click('details.paste summary');
                 const colours = await page.$$eval('#extension, #filter, #go-to-number, #paste-text', (fields) =>
                     fields.map((field) => {
                         const style = getComputedStyle(field);
                         return `${field.id}: ${style.backgroundColor} on ${style.color}, border ${style.borderTopColor}`;
                     }));
                 const first = colours[0].replace(/^[^:]*: /, '');
                 assert.deepEqual(colours, colours.map((line) => line.replace(/: .*/, `: ${first}`)));
                 await page.screenshot({ path: join(webBuild, `layout-fields-320-${scheme}.png`), fullPage: true });
             }));
    }
});
