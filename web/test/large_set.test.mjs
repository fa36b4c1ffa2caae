// SPDX-License-Identifier: MIT
// The slow one: a generated set of 300,000 puzzles (about 90 MB). Its first
// cards, cards after jumps to the middle and the end, and its zip, which
// needs ZIP64 for so many files: Info-ZIP's unzip must accept it, and its
// files must equal the tool's. It prints the figures the page is measured
// by: time to the first cards, the longest main-thread task while zipping,
// the analysis in WebAssembly against the native library on this set, and
// the page's size gzipped. The figures are printed, never asserted.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { readFileSync, statSync, writeFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { after, before, test } from 'node:test';
import { cardDifferences } from './checks.mjs';
import { chooseFile, compareFolders, join, nativeBuild, nextFrames, openPage, pagePath, readdirSync,
         readDrawnCards, referenceMaps, rmSync, runTool, scratchDir, settled, sharedBrowser, unzip,
         unzipTest, webBuild } from '../../testing/javascript/harness.mjs';

const shared = sharedBrowser();

const PUZZLES = 300_000;
let dir;
let input;

before(async () => {
    dir = scratchDir('large');
    input = join(dir, 'large.txt');
    writeFileSync(input, execFileSync(join(nativeBuild, 'testing/gen'), [String(PUZZLES), '--seed', '11'],
                                      { maxBuffer: 1 << 30 }));
});

after(async () => {
    if (dir) rmSync(dir, { recursive: true, force: true });
});

function figure(text) {
    console.log(`figure: ${text}`);
}

// The cards in view once they are drawn; a large set may take a while to
// show its first.
function visibleCards(page) {
    return readDrawnCards(page, { atLeastOne: true, timeout: 60_000 });
}

function checkAgainstModel(cards, names) {
    const first = Math.min(...cards.map((card) => card.puzzle));
    const last = Math.max(...cards.map((card) => card.puzzle));
    const model = referenceMaps(input, first, last);
    assert.equal(model.count, PUZZLES);
    const differences = cards.flatMap((card) =>
        cardDifferences(card, model.puzzles[card.puzzle - first], names[card.puzzle - 1], false));
    assert.deepEqual(differences, []);
}

test(`a set of ${PUZZLES} puzzles: first cards, jumps, and a ZIP64 zip equal to the tool's files`,
     { timeout: 900_000 }, async () => {
    const session = await openPage(shared.browser, shared.server.url, dir);
    const { page } = session;
    try {
        await page.evaluate(() => {
            window.longTasks = [];
            new PerformanceObserver((list) => {
                for (const entry of list.getEntries()) window.longTasks.push([entry.startTime, entry.duration]);
            }).observe({ type: 'longtask', buffered: true });
        });
        const chosen = Date.now();
        await chooseFile(page, input);
        const firstCards = await visibleCards(page);
        const seen = Date.now() - chosen;
        const state = await settled(page);
        assert.deepEqual(state, { state: 'done', text: `large.txt ${PUZZLES} puzzles.` });
        const figures = await page.evaluate(() => window.cratewiseFigures);
        figure(`first cards drawn ${(figures.firstCardAt - figures.chosenAt).toFixed(0)} ms after the file was ` +
               `chosen (${seen} ms seen by the test; read ${figures.read.toFixed(0)} ms, analysis ` +
               `${figures.analyse.toFixed(0)} ms, names ${figures.names.toFixed(0)} ms in the worker; ` +
               'target at most 1500 ms)');

        const tool = runTool(input, 'large.txt');
        const names = readdirSync(tool.dir).sort();
        assert.equal(names.length, PUZZLES);
        checkAgainstModel(firstCards, names);
        for (const where of [0.5, 1]) {
            const jumped = Date.now();
            await page.evaluate((fraction) => window.scrollTo(0, document.documentElement.scrollHeight * fraction), where);
            await nextFrames(page);
            const cards = await visibleCards(page);
            figure(`cards after a jump to ${where * 100}% of the list drawn in ${Date.now() - jumped} ms`);
            checkAgainstModel(cards, names);
            if (where === 1) assert.ok(cards.some((card) => card.puzzle === PUZZLES), 'the last card is shown');
        }

        await page.evaluate(() => {
            const status = document.querySelector('#status');
            const bar = document.querySelector('#progress');
            window.statusSeen = [];
            new MutationObserver(() => window.statusSeen.push([status.textContent, bar.hidden ? null : bar.value]))
                .observe(status, { childList: true, characterData: true, subtree: true });
        });
        const zipDownload = session.download('large.zip');
        await page.click('button#download-all');
        const zip = await zipDownload;
        await settled(page);
        const zipFigures = await page.evaluate(() => {
            const f = window.cratewiseFigures;
            const during = window.longTasks.filter(([start, length]) => start + length >= f.zipAskedAt &&
                                                                         start <= f.zipDoneAt);
            return { built: f.zipMilliseconds, total: f.zipDoneAt - f.zipAskedAt,
                     longest: Math.max(0, ...during.map(([, length]) => length)), count: during.length };
        });
        figure(`zip of ${PUZZLES} files, ${(statSync(zip).size / 1e6).toFixed(0)} MB, built in the worker in ` +
               `${zipFigures.built.toFixed(0)} ms; longest main-thread task meanwhile ` +
               `${zipFigures.longest.toFixed(0)} ms (${zipFigures.count} tasks over 50 ms; target under 200 ms)`);

        const seenWhileZipping = await page.evaluate(() => window.statusSeen);
        assert.ok(seenWhileZipping.some(([text, value]) => text === 'Zipping large.zip…' && value > 0 && value < 1),
                  `progress was shown while zipping: ${JSON.stringify(seenWhileZipping.slice(0, 5))}`);
        const tested = unzipTest(zip);
        assert.equal(tested.status, 0, tested.stdout + tested.stderr);
        assert.match(tested.stdout, /No errors detected/);
        const listing = spawnSync('unzip', ['-Z1', zip], { encoding: 'utf8', maxBuffer: 1 << 30 });
        assert.equal(listing.stdout.trim().split('\n').length, PUZZLES);
        const unzipped = unzip(zip);
        assert.deepEqual(compareFolders(tool.dir, unzipped), []);
        assert.deepEqual(session.errors, []);
        rmSync(unzipped, { recursive: true });
        rmSync(tool.dir, { recursive: true });
        rmSync(zip);
    } finally {
        await session.close();
    }
});

test('the analysis in WebAssembly against the native library, on the same set', { timeout: 300_000 }, () => {
    const run = (command, args, env = {}) =>
        execFileSync(command, args, { encoding: 'utf8', env: { ...process.env, ...env }, timeout: 300_000 }).trim();
    const speed = (line) => Number(line.match(/ (\d+) MB\/s$/)[1]);
    // Taken in turns, the fastest of three runs of each: other work on the
    // machine slows one run, not all of them.
    const fastest = (lines) => lines.reduce((a, b) => (speed(b) > speed(a) ? b : a));
    const runs = { native: [], nativeSse2: [], wasm: [] };
    for (let i = 0; i < 3; ++i) {
        runs.native.push(run(join(nativeBuild, 'testing/analysis_speed'), [input]));
        runs.nativeSse2.push(run(join(nativeBuild, 'testing/analysis_speed'), [input], { CRATEWISE_SIMD: 'sse2' }));
        runs.wasm.push(run(process.execPath, [join(webBuild, 'testing/analysis_speed.js'), input]));
    }
    const native = fastest(runs.native);
    const nativeSse2 = fastest(runs.nativeSse2);
    const wasm = fastest(runs.wasm);
    figure(`native: ${native}`);
    figure(`native, SSE2 forced: ${nativeSse2}`);
    figure(`wasm in Node: ${wasm}`);
    figure(`wasm at ${(100 * speed(wasm) / speed(native)).toFixed(0)}% of the native library's best, ` +
           `${(100 * speed(wasm) / speed(nativeSse2)).toFixed(0)}% of its SSE2 build (target at least 60%)`);
});

test('the page\'s size', { timeout: 60_000 }, () => {
    const page = readFileSync(pagePath);
    figure(`page ${page.length} bytes, ${gzipSync(page, { level: 9 }).length} bytes gzipped (target at most 122880)`);
});
