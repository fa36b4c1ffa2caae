// SPDX-License-Identifier: MIT
// The page in a real browser, served on 127.0.0.1 and opened from file://:
// each collection is put into the file input as a person would, every card
// is read and checked against the reference model, "Download all" gives a
// zip whose files equal the native tool's, name for name and byte for byte.
import assert from 'node:assert/strict';
import { before, describe, test } from 'node:test';
import { cardDifferences } from './checks.mjs';
import { chooseFile, compareFolders, fileUrl, openPage, readAllCards, readdirSync, referenceMaps, rmSync,
         runTool, scratchDir, setExtension, settled, sharedBrowser, unzip } from '../../testing/javascript/harness.mjs';
import { fixtureSets, writtenSets } from '../../testing/javascript/sets.mjs';

const shared = sharedBrowser();

const TIMEOUT = { timeout: 180_000 };
let downloads;
let sets;

before(async () => {
    downloads = scratchDir('downloads');
    sets = [...fixtureSets(), ...writtenSets(scratchDir('sets'))];
});

// Loads one set, checks every card and the zip; returns what it found.
async function checkSet(url, set) {
    const session = await openPage(shared.browser, url, downloads);
    const { page } = session;
    try {
        if (set.extension) await setExtension(page, set.extension);
        await chooseFile(page, set.input, set.name);
        const state = await settled(page);
        const toolRun = runTool(set.input, set.name, set.extension);
        const toolFiles = readdirSync(toolRun.dir).sort();
        const model = referenceMaps(set.input);
        assert.equal(state.state, 'done');
        assert.equal(state.text, toolRun.stdout.trim().split('\n').pop().replace(/^Cratewise: /, ''));
        assert.equal(toolFiles.length, model.puzzles.length, 'the model and the tool agree');

        const hex = set.extension === 'hsb';
        const cards = await readAllCards(page);
        assert.deepEqual(cards.map((card) => card.puzzle), model.puzzles.map((_, k) => k + 1));
        const differences = cards.flatMap((card) =>
            cardDifferences(card, model.puzzles[card.puzzle - 1], toolFiles[card.puzzle - 1], hex));
        assert.deepEqual(differences, []);

        const zipName = `${set.name.replace(/\.[^.]*$/, '')}.zip`;
        const downloaded = session.download(zipName);
        await page.click('button#download-all');
        const zip = await downloaded;
        assert.equal((await settled(page)).state, 'done');
        const unzipped = unzip(zip);
        assert.deepEqual(compareFolders(toolRun.dir, unzipped), []);
        if (set.expected) assert.deepEqual(compareFolders(set.expected, unzipped), []);
        assert.deepEqual(session.errors, []);
        rmSync(unzipped, { recursive: true });
        rmSync(toolRun.dir, { recursive: true });
        return { cards: cards.length };
    } finally {
        await session.close();
    }
}

for (const mode of ['served', 'file']) {
    describe(`the page ${mode === 'served' ? 'served on 127.0.0.1' : 'opened from file://'}`, () => {
        const url = () => (mode === 'served' ? shared.server.url : fileUrl());
        test('every set shows the tool\'s puzzles and zips the tool\'s files', TIMEOUT, async (t) => {
            for (const set of sets) {
                await t.test(set.label, TIMEOUT, async () => {
                    await checkSet(url(), set);
                });
            }
        });
    });
}
