// SPDX-License-Identifier: MIT
// Inputs far outside the usual: a map of 1000 by 1000 and one of 200,000
// by 3, each beside a small map so the set splits; a title line of a few
// megabytes; one collection after another, each in a worker of its own; and
// the filter of a large set, which shows its progress.
// The page must show the cards, label a map too large to be drawn tile by
// tile, stay responsive, cut the long line with its length stated, and give
// the tool's files in its zip. The times to draw and to filter are printed
// as figures.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { before, test } from 'node:test';
import { cardDifferences, shown } from './checks.mjs';
import { bigMap, SMALL } from '../../testing/javascript/sets.mjs';
import { chooseFile, compareFolders, join, nativeBuild, openPage, readAllCards, readdirSync, referenceMaps,
         rmSync, root, runTool, scratchDir, settled, sharedBrowser, status, unzip, webBuild,
         writeFileSync } from '../../testing/javascript/harness.mjs';

const shared = sharedBrowser();

const TIMEOUT = { timeout: 180_000 };
let dir;

before(async () => {
    dir = scratchDir('big');
});

function figure(text) {
    console.log(`figure: ${text}`);
}


// How many cards the page has, as it answers: a frozen page answers
// nothing, and the test's own time limit ends it.
function answers(page) {
    return page.evaluate(() => document.querySelectorAll('[data-puzzle]').length);
}

// The zip of the page against the tool's files.
async function zipEqualsTool(session, input, name) {
    const tool = runTool(input, name);
    const stem = name.replace(/\.[^.]*$/, '');
    const zip = session.download(`${stem}.zip`);
    await session.page.click('#download-all');
    const unzipped = unzip(await zip);
    assert.deepEqual(compareFolders(tool.dir, unzipped), []);
    assert.equal(readdirSync(tool.dir).length, 2);
    rmSync(unzipped, { recursive: true });
    rmSync(tool.dir, { recursive: true });
}

for (const [width, height, label] of [[1000, 1000, '1000 × 1000 map, drawn as one picture'],
                                      [200_000, 3, '200000 × 3 map, its first 18 columns drawn']]) {
    test(`a set with a map of ${width} by ${height} is shown, labelled and zipped`, TIMEOUT, async () => {
        const name = `big${width}x${height}.txt`;
        const input = join(dir, name);
        writeFileSync(input, `; big one\n\n${bigMap(width, height)}\n\n${SMALL}`);
        const session = await openPage(shared.browser, shared.server.url, dir);
        const { page } = session;
        try {
            const chosen = Date.now();
            await chooseFile(page, input);
            assert.deepEqual(await settled(page), { state: 'done', text: `${name} 2 puzzles.` });
            await page.waitForSelector('[data-puzzle="1"][data-drawn="true"]', { timeout: 60_000 });
            figure(`a set with a ${width} × ${height} map: its cards drawn ${Date.now() - chosen} ms after it was chosen`);
            assert.equal(await answers(page), 2, 'after the cards were drawn');
            const big = await page.$eval('[data-puzzle="1"]', (card) => ({
                label: card.querySelector('.picture[data-reduced="true"] .map-size')?.textContent ?? null,
                cells: card.querySelectorAll('[data-cell]').length,
                images: card.querySelectorAll('svg image').length,
                facts: card.querySelector('.facts').textContent,
                title: card.querySelector('.title').textContent,
            }));
            assert.deepEqual(big, { label, cells: 0, images: 1, facts: `${width} × ${height}, 1 box`,
                                    title: 'big one' });
            // The small map is still drawn cell by cell, as the model reads it.
            const cards = await readAllCards(page);
            const model = referenceMaps(input);
            const tool = runTool(input, name);
            const names = readdirSync(tool.dir).sort();
            rmSync(tool.dir, { recursive: true });
            assert.deepEqual(cardDifferences(cards[1], model.puzzles[1], names[1], false), []);
            // Its map is copied whole, though the card holds none of its rows.
            await page.browserContext().overridePermissions(new URL(shared.server.url).origin,
                                                             ['clipboard-read', 'clipboard-write']);
            await page.click('[data-puzzle="1"] button[data-action="copy"]');
            await page.waitForFunction(() => document.querySelector('#notice').textContent.includes('was copied'));
            const copied = await page.evaluate(() => navigator.clipboard.readText());
            assert.ok(copied === `${model.puzzles[0].map.map((row) => row.toString('latin1')).join('\n')}\n`,
                      `the copied map is the model's (${copied.length} characters copied)`);
            await zipEqualsTool(session, input, name);
            assert.equal(await answers(page), 2, 'after the zip');
            const picture = join(webBuild, `page-map-${width}x${height}.png`);
            await (await page.$('[data-puzzle="1"]')).screenshot({ path: picture });
            console.log(`screenshot: ${picture}`);
            assert.deepEqual(session.errors, []);
        } finally {
            await session.close();
            rmSync(input);
        }
    });
}

test('a line of megabytes is shown cut, with its length', TIMEOUT, async () => {
    const name = 'longline.txt';
    const input = join(dir, name);
    const length = 3_000_000;
    writeFileSync(input, `${SMALL}\n${'x'.repeat(length - 1)}y\n\n#####\n#@$.#\n#####\nshort note\n`);
    const session = await openPage(shared.browser, shared.server.url, dir);
    const { page } = session;
    try {
        await chooseFile(page, input);
        assert.deepEqual(await settled(page), { state: 'done', text: `${name} 2 puzzles.` });
        const cards = await readAllCards(page);
        const model = referenceMaps(input);
        const line = shown(model.puzzles[1].above[0]);
        assert.equal(line.length, length, 'the model reads the long line as the second puzzle\'s title');
        assert.equal(cards[1].title, `${'x'.repeat(300)}… (3,000,000 characters)`);
        assert.equal(cards[1].notes, null, 'the notes are the opened card\'s');
        const inDocument = await page.evaluate(() => document.documentElement.outerHTML.length);
        assert.ok(inDocument < 1_000_000, `the document holds ${inDocument} characters`);
        await zipEqualsTool(session, input, name);
        assert.deepEqual(session.errors, []);
    } finally {
        await session.close();
        rmSync(input);
    }
});

test('each collection is read by a new worker, and the next is shown whole', TIMEOUT, async () => {
    const session = await openPage(shared.browser, shared.server.url, dir);
    const { page } = session;
    try {
        const sampler = join(root, 'examples/sampler.txt');
        await chooseFile(page, sampler);
        assert.deepEqual(await settled(page), { state: 'done', text: 'sampler.txt 6 puzzles.' });
        const first = await page.evaluate(() => window.cratewiseWorkers);
        const input = join(dir, 'next.txt');
        writeFileSync(input, `; first\n\n#######\n#.$@$.#\n#######\n\n${SMALL}`);
        await chooseFile(page, input);
        assert.deepEqual(await settled(page), { state: 'done', text: 'next.txt 2 puzzles.' });
        assert.equal(await page.evaluate(() => window.cratewiseWorkers), first + 1, 'a new worker for the next set');
        const cards = await readAllCards(page);
        const model = referenceMaps(input);
        const tool = runTool(input, 'next.txt');
        const names = readdirSync(tool.dir).sort();
        rmSync(tool.dir, { recursive: true });
        assert.equal(cards.length, 2);
        assert.deepEqual(cards.flatMap((card, i) => cardDifferences(card, model.puzzles[i], names[i], false)), []);
        await zipEqualsTool(session, input, 'next.txt');
        assert.deepEqual(session.errors, []);
    } finally {
        await session.close();
    }
});

test('the filter of a large set runs in the worker and shows its progress', TIMEOUT, async () => {
    const count = 150_000;
    const input = join(dir, 'many.txt');
    writeFileSync(input, execFileSync(join(nativeBuild, 'testing/gen'), [String(count), '--seed', '5'],
                                      { maxBuffer: 1 << 30 }));
    const session = await openPage(shared.browser, shared.server.url, dir);
    const { page } = session;
    try {
        await chooseFile(page, input);
        const done = { state: 'done', text: `many.txt ${count} puzzles.` };
        assert.deepEqual(await settled(page), done);
        await page.evaluate(() => {
            const bar = document.querySelector('#progress');
            window.barSeen = [];
            new MutationObserver(() => window.barSeen.push(bar.hidden ? null : bar.value))
                .observe(bar, { attributes: true });
        });
        const asked = Date.now();
        await page.$eval('#filter', (field) => {
            field.value = 'no such words anywhere';
            field.dispatchEvent(new Event('input', { bubbles: true }));
        });
        await page.waitForFunction((text) => document.querySelector('#summary').textContent === text,
                                   { timeout: 120_000 }, `0 of ${count} puzzles match.`);
        figure(`a filter of ${count} puzzles that matches none: ${Date.now() - asked} ms from the query to its ` +
               'answer (200 ms of it the wait for typing to stop)');
        const seen = await page.evaluate(() => window.barSeen);
        assert.ok(seen.some((value) => value !== null && value > 0 && value < 1),
                  `progress was shown while filtering: ${JSON.stringify(seen.slice(0, 5))}`);
        assert.equal(seen.at(-1), null, 'the bar is hidden once the filter is done');
        assert.deepEqual(await status(page), done);
        assert.deepEqual(session.errors, []);
    } finally {
        await session.close();
        rmSync(input);
    }
});
