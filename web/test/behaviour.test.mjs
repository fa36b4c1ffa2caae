// SPDX-License-Identifier: MIT
// What a person does on the page beyond a plain split: the tool's messages
// for one puzzle, none and an empty file; a file too large for the
// browser; the extension renaming every file, or refused with every
// download taken away until it is mended; the worker's answers that come
// after the extension changed, a zip's among them; one puzzle's own
// download and its map copied; the filter; the keyboard alone; no
// accessibility violation in light or dark colours; and a screenshot to
// look at. Then the checks themselves are shown to fail on a wrong byte, a
// missing header, a box drawn as a goal, a long task and a missing label.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { copyFileSync, readFileSync, writeFileSync, truncateSync } from 'node:fs';
import { describe, test } from 'node:test';
import { cardDifferences, cellDifferences, shown } from './checks.mjs';
import { axeViolations, chooseFile, compareFolders, join, mkdirSync, nativeBuild, nextFrames, pageTests,
         readAllCards, readDrawnCards, readdirSync, referenceMaps, root, runTool, scratchDir, setExtension,
         settled, status, tool as cratewise, unzip, unzipTest, webBuild, withHeldAnswers }
    from '../../testing/javascript/harness.mjs';

const { shared, dir: sets, withPage, written } = pageTests('sets');

const TIMEOUT = { timeout: 120_000 };
const sampler = join(root, 'examples/sampler.txt');

describe('the tool\'s messages', () => {
    const cases = [
        ['one puzzle', 'single.txt', 'Title\n\n#####\n#@$.#\n#####\nnote\n', 1],
        ['no puzzle', 'words.txt', 'Only words here\n\nand more words\n', 0],
        ['an empty file', 'empty.txt', '', 0],
    ];
    for (const [label, name, content, cards] of cases) {
        test(label, TIMEOUT, () => withPage(async (session, page) => {
            const path = written(name, content);
            await chooseFile(page, path);
            const state = await settled(page);
            const tool = runTool(path, name);
            assert.deepEqual(readdirSync(tool.dir), [], 'the tool writes nothing');
            assert.equal(state.state, 'done');
            assert.equal(state.text, tool.stdout.trim().split('\n').pop().replace(/^Cratewise: /, ''));
            assert.equal(await page.$eval('#download-all', (b) => b.disabled), true, 'no zip offered');
            const read = await readAllCards(page);
            assert.equal(read.length, cards);
            if (cards === 1) {
                assert.equal(read[0].fileName, null, 'no file for a single puzzle');
                const model = referenceMaps(path);
                assert.deepEqual(cellDifferences(read[0], model.puzzles[0].map, false), []);
            }
            assert.deepEqual(session.errors, []);
        }));
    }
});

// Levels written as XML or in run-length rows hold no map the library reads:
// the page names the form as the tool does, and as an error, not as a set
// without puzzles.
test('a file in another form of levels is named as the tool names it', TIMEOUT,
     () => withPage(async (session, page) => {
         for (const name of ['levels.slc', 'run_length.txt']) {
             const path = join(root, 'tests/other_formats', name);
             await chooseFile(page, path);
             const state = await settled(page);
             const dir = scratchDir('other-format');
             copyFileSync(path, join(dir, name));
             const run = spawnSync(cratewise, [name], { cwd: dir, timeout: 60_000, encoding: 'utf8' });
             assert.equal(run.status, 22, `the tool's status for ${name}`);
             assert.deepEqual(readdirSync(dir), [name], 'the tool writes nothing');
             assert.deepEqual(state, { state: 'error',
                                       text: run.stdout.trim().split('\n').pop().replace(/^Cratewise: /, '') });
             assert.match(state.text, /looks like an? .*; cratewise reads text collections\.$/);
             assert.equal(await page.$eval('#download-all', (b) => b.disabled), true, 'no zip offered');
         }
         assert.deepEqual(session.errors, []);
     }));

test('a file too large for the browser\'s memory gets a message and the page goes on', TIMEOUT,
     () => withPage(async (session, page) => {
         const huge = join(sets, 'huge.txt');
         writeFileSync(huge, '');
         truncateSync(huge, 5 * 2 ** 30);  // sparse: nothing is written to disk
         await chooseFile(page, huge);
         const state = await settled(page);
         assert.equal(state.state, 'error');
         assert.match(state.text,
                      /^'huge\.txt' \(5369 MB\) is too large for this browser's memory: use the cratewise tool\.$/);
         await chooseFile(page, sampler);
         assert.deepEqual(await settled(page), { state: 'done', text: 'sampler.txt 6 puzzles.' });
         assert.equal((await readAllCards(page)).length, 6);
     }));

test('a pasted collection and a dropped file are shown as a chosen one is', TIMEOUT,
     () => withPage(async (session, page) => {
         const text = readFileSync(sampler, 'latin1');
         await page.click('details.paste summary');
         await page.$eval('#paste-text', (area, value) => { area.value = value; }, text);
         await page.click('#paste-split');
         assert.deepEqual(await settled(page), { state: 'done', text: 'pasted.txt 6 puzzles.' });
         assert.equal((await readAllCards(page))[0].fileName, 'pasted_1.xsb');

         await page.evaluate((content) => {
             const transfer = new DataTransfer();
             transfer.items.add(new File([content], 'dropped.txt'));
             document.querySelector('main').dispatchEvent(
                 new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
         }, text);
         assert.deepEqual(await settled(page), { state: 'done', text: 'dropped.txt 6 puzzles.' });
         const tool = runTool(sampler, 'dropped.txt');
         const zip = session.download('dropped.zip');
         await page.click('#download-all');
         assert.deepEqual(compareFolders(tool.dir, unzip(await zip)), []);
     }));

test('a file chosen while another is still read replaces it', TIMEOUT, () => withPage(async (session, page) => {
    const big = written('big.txt', execFileSync(join(nativeBuild, 'testing/gen'), ['100000'], { maxBuffer: 1 << 30 }));
    await chooseFile(page, big);
    await chooseFile(page, sampler);
    assert.deepEqual(await settled(page), { state: 'done', text: 'sampler.txt 6 puzzles.' });
    const model = referenceMaps(sampler);
    const tool = runTool(sampler, 'sampler.txt');
    const names = readdirSync(tool.dir).sort();
    const cards = await readAllCards(page);
    assert.deepEqual(cards.flatMap((card) => cardDifferences(card, model.puzzles[card.puzzle - 1],
                                                               names[card.puzzle - 1], false)), []);
    const zip = session.download('sampler.zip');
    await page.click('#download-all');
    assert.deepEqual(compareFolders(tool.dir, unzip(await zip)), []);
    assert.deepEqual(session.errors, []);
}));

test('the extension renames every file, and the zip is named after the set', TIMEOUT,
     () => withPage(async (session, page) => {
         await chooseFile(page, sampler);
         await settled(page);
         await setExtension(page, '.tsb');
         await page.waitForFunction(() => document.querySelector('[data-puzzle="1"]')?.dataset.fileName === 'sampler_1.tsb',
                                    { timeout: 10_000 });
         const tool = runTool(sampler, 'sampler.txt', '.tsb');
         const cards = await readAllCards(page);
         assert.deepEqual(cards.map((card) => card.fileName), readdirSync(tool.dir).sort());
         const zip = session.download('sampler.zip');
         await page.click('#download-all');
         assert.deepEqual(compareFolders(tool.dir, unzip(await zip)), []);
     }));

// The cards in view once every one of them is drawn (cards are filled a few
// a frame), and how many of them offer their own file.
async function downloadButtons(page) {
    await nextFrames(page);
    await readDrawnCards(page, { atLeastOne: true });
    return page.$$eval('button[data-action="download"]', (buttons) => buttons.length);
}

async function waitForState(page, state) {
    await page.waitForFunction((state) => document.querySelector('#status').dataset.state === state,
                               { timeout: 10_000 }, state);
    return status(page);
}

async function waitForStatus(page, expected) {
    await page.waitForFunction((text) => document.querySelector('#status').textContent === text,
                               { timeout: 10_000 }, expected.text);
    return status(page);
}

async function waitForFirstName(page, name) {
    await page.waitForFunction((name) => document.querySelector('[data-puzzle="1"]')?.dataset.fileName === name,
                               { timeout: 10_000 }, name);
}

// What the page says of an extension the library refuses.
const refusal = (extension) => `The extension '${extension}' cannot be part of a file name: the files' names ` +
    'would hold a \'/\', a \\ or a NUL character, or be longer than 255 bytes.';

test('an extension that cannot be part of a file name takes every download away until it is mended', TIMEOUT,
     () => withPage(async (session, page) => {
         await chooseFile(page, sampler);
         await settled(page);
         assert.equal(await downloadButtons(page), 6, 'each card offers its file');
         await setExtension(page, 'a/b');
         assert.deepEqual(await waitForState(page, 'error'), { state: 'error', text: refusal('a/b') });
         assert.equal(await page.$eval('#download-all', (b) => b.disabled), true);
         assert.equal(await downloadButtons(page), 0, 'no card offers its file');
         await setExtension(page, 'hsb');
         assert.deepEqual(await waitForState(page, 'done'), { state: 'done', text: 'sampler.txt 6 puzzles.' });
         assert.equal(await page.$eval('#download-all', (b) => b.disabled), false);
         const tool = runTool(sampler, 'sampler.txt', 'hsb');
         assert.deepEqual((await readAllCards(page)).map((card) => card.fileName), readdirSync(tool.dir).sort());
         assert.equal(await downloadButtons(page), 6, 'the files are offered again');
         const file = session.download('sampler_2.hsb');
         await page.click('[data-puzzle="2"] button[data-action="download"]');
         assert.deepEqual(readFileSync(await file), readFileSync(join(tool.dir, 'sampler_2.hsb')));
         assert.deepEqual(session.errors, []);
     }));

// The worker's answers come a while after the page asks: one that comes
// after the extension changed must not undo the change.
describe('answers that come after the extension changed', () => {
    test('names for an extension since refused leave the refusal and no download', TIMEOUT,
         () => withPage(async (session, page) => {
             await withHeldAnswers(page);
             await chooseFile(page, sampler);
             await settled(page);
             await page.evaluate(() => window.holdAnswers(['names']));
             await setExtension(page, 'tsb');
             await page.waitForFunction(() => window.heldAnswers() === 1, { timeout: 10_000 });
             // The library's refusal of the next comes as names too, after those for tsb.
             await setExtension(page, '../x');
             await page.waitForFunction(() => window.heldAnswers() === 2, { timeout: 10_000 });
             await page.evaluate(() => window.releaseAnswers());
             await waitForState(page, 'error');
             await nextFrames(page);
             assert.deepEqual(await status(page), { state: 'error', text: refusal('../x') });
             assert.equal(await page.$eval('#download-all', (b) => b.disabled), true);
             assert.equal(await downloadButtons(page), 0);
             await setExtension(page, 'tsb');
             await waitForFirstName(page, 'sampler_1.tsb');
             assert.deepEqual(await waitForState(page, 'done'), { state: 'done', text: 'sampler.txt 6 puzzles.' });
             assert.equal(await downloadButtons(page), 6);
             assert.deepEqual(session.errors, []);
         }));

    test('a zip under way keeps the status line and the bar, is not offered twice, and is cancelled by a new ' +
         'extension', TIMEOUT, () => withPage(async (session, page) => {
        await withHeldAnswers(page);
        await chooseFile(page, sampler);
        await settled(page);
        // The zip is made, and its end held back: to the page it is under way.
        await page.evaluate(() => window.holdAnswers(['zip', 'progress']));
        await page.click('#download-all');
        await page.waitForFunction(() => window.heldAnswers() >= 1, { timeout: 10_000 });
        const underWay = () => page.evaluate(() => ({
            status: document.querySelector('#status').textContent,
            bar: !document.querySelector('#progress').hidden,
            downloadAll: document.querySelector('#download-all').disabled ? 'disabled' : 'offered',
        }));
        const zipping = { status: 'Building sampler.zip…', bar: true, downloadAll: 'disabled' };
        assert.deepEqual(await underWay(), zipping);
        // A filter that ends meanwhile.
        await page.$eval('#filter', (input) => {
            input.value = 'corridor';
            input.dispatchEvent(new Event('input', { bubbles: true }));
        });
        await page.waitForFunction(() => / of 6 puzzles match\.$/.test(document.querySelector('#summary').textContent),
                                   { timeout: 10_000 });
        assert.deepEqual(await underWay(), zipping, 'after the filter');
        await page.$eval('#filter', (input) => {
            input.value = '';
            input.dispatchEvent(new Event('input', { bubbles: true }));
        });
        await page.waitForFunction(() => document.querySelector('#summary').textContent.startsWith('6 puzzles'),
                                   { timeout: 10_000 });
        // The files renamed meanwhile.
        await setExtension(page, 'tsb');
        await waitForFirstName(page, 'sampler_1.tsb');
        assert.deepEqual(await underWay(), zipping, 'after the names');
        await page.$eval('#download-all', (b) => b.click());
        assert.deepEqual(await underWay(), zipping, 'after a second click');
        // The zip made for xsb ends, and is not handed over.
        await page.evaluate(() => window.releaseAnswers());
        await page.waitForFunction(() => document.querySelector('#status').dataset.state !== 'working',
                                   { timeout: 10_000 });
        assert.deepEqual(await underWay(),
                         { status: 'sampler.zip was cancelled: the extension changed.', bar: false, downloadAll: 'offered' });
        // Asked again, it holds the files named for tsb, and it is the one zip handed over.
        const zip = session.download('sampler.zip');
        await page.click('#download-all');
        assert.deepEqual(compareFolders(runTool(sampler, 'sampler.txt', 'tsb').dir, unzip(await zip)), []);
        assert.deepEqual(session.begun.filter((name) => name === 'sampler.zip'), ['sampler.zip']);
        assert.deepEqual(session.errors, []);
    }));
});

// The extension field as the tool takes its argument, the tool's files and
// messages being what the page is held to.
describe('the extension field', () => {
    // The tool on a copy of input called name, when it fails: its exit
    // status and what it printed.
    function toolFailure(input, name, extension) {
        const dir = scratchDir('failing');
        copyFileSync(input, join(dir, name));
        const run = spawnSync(cratewise, [name, extension], { cwd: dir, timeout: 60_000, encoding: 'utf8' });
        return { status: run.status, stdout: run.stdout };
    }

    test('keeps spaces and dots after the first, as the tool does', TIMEOUT, () => withPage(async (session, page) => {
        await chooseFile(page, sampler);
        await settled(page);
        const cases = [[' xsb', 'sampler_1. xsb'], ['.', 'sampler_1.'], ['..sok', 'sampler_1..sok'],
                       ['xsb ', 'sampler_1.xsb '], ['', 'sampler_1.xsb']];
        for (const [extension, first] of cases) {
            await setExtension(page, extension);
            await waitForFirstName(page, first);
            // An empty field is the tool given no extension.
            const tool = extension === '' ? runTool(sampler, 'sampler.txt') : runTool(sampler, 'sampler.txt', extension);
            assert.equal(readdirSync(tool.dir).sort()[0], first, `the tool's first file for '${extension}'`);
            assert.deepEqual((await readAllCards(page)).map((card) => card.fileName), readdirSync(tool.dir).sort());
            const zip = session.download('sampler.zip');
            await page.click('#download-all');
            assert.deepEqual(compareFolders(tool.dir, unzip(await zip)), [], `the zip for '${extension}'`);
            const zipped = await settled(page);
            assert.equal(zipped.state, 'done');
            assert.match(zipped.text, /^sampler\.zip: 6 files, /);
        }
        assert.deepEqual(session.errors, []);
    }));

    test('quotes what was typed, and the message goes once the field is mended', TIMEOUT,
         () => withPage(async (session, page) => {
             // Typed before the file is chosen: the file is read, and offers no file until it is mended.
             await setExtension(page, '../x');
             await chooseFile(page, sampler);
             assert.deepEqual(await waitForState(page, 'error'), { state: 'error', text: refusal('../x') });
             assert.equal(await page.$eval('#download-all', (b) => b.disabled), true);
             await setExtension(page, 'tsb');
             assert.deepEqual(await waitForState(page, 'done'), { state: 'done', text: 'sampler.txt 6 puzzles.' });
             await waitForFirstName(page, 'sampler_1.tsb');

             // Typed once the file is shown.
             await setExtension(page, '.a\\b');
             assert.deepEqual(await waitForState(page, 'error'), { state: 'error', text: refusal('.a\\b') });
             assert.equal(await page.$eval('#download-all', (b) => b.disabled), true);
             await setExtension(page, '.hsb');
             assert.deepEqual(await waitForState(page, 'done'), { state: 'done', text: 'sampler.txt 6 puzzles.' });
             await waitForFirstName(page, 'sampler_1.hsb');
             assert.equal(await page.$eval('#download-all', (b) => b.disabled), false);
             assert.deepEqual(session.errors, []);
         }));

    test('never puts a "\\" or "/" into a name of the zip', TIMEOUT, () => withPage(async (session, page) => {
        await chooseFile(page, sampler);
        await settled(page);
        for (const extension of ['\\..\\..\\x', 'a\\b', '\\', '/', 'x/../y', '../..']) {
            await setExtension(page, extension);
            const state = await waitForState(page, 'error');
            assert.equal(state.text, refusal(extension));
            assert.equal(await page.$eval('#download-all', (b) => b.disabled), true, extension);
            await page.$eval('#download-all', (b) => b.click());
            assert.equal((await status(page)).state, 'error', `no zip for '${extension}'`);
            await setExtension(page, 'xsb');
            await waitForState(page, 'done');
        }
        assert.deepEqual(session.errors, []);
    }));

    test('names longer than 255 bytes are refused, as the tool fails on them', TIMEOUT,
         () => withPage(async (session, page) => {
             await chooseFile(page, sampler);
             await settled(page);
             // "sampler_1." is 10 bytes: 245 more make the longest name that can be made.
             const longest = 'x'.repeat(245);
             await setExtension(page, longest);
             await waitForFirstName(page, `sampler_1.${longest}`);
             assert.deepEqual(await status(page), { state: 'done', text: 'sampler.txt 6 puzzles.' });
             const tool = runTool(sampler, 'sampler.txt', longest);
             const zip = session.download('sampler.zip');
             await page.click('#download-all');
             const zipped = await zip;
             assert.equal(unzipTest(zipped).status, 0);
             assert.deepEqual(compareFolders(tool.dir, unzip(zipped)), []);
             assert.equal(await downloadButtons(page), await page.$$eval('[data-puzzle]', (cards) => cards.length));

             // One byte more, or a name of 256 bytes in 133 characters.
             for (const extension of ['x'.repeat(246), 'é'.repeat(123)]) {
                 const failure = toolFailure(sampler, 'sampler.txt', extension);
                 assert.notEqual(failure.status, 0);
                 assert.match(failure.stdout, /File name too long/);
                 await setExtension(page, extension);
                 const refused = { state: 'error', text: refusal(extension) };
                 assert.deepEqual(await waitForStatus(page, refused), refused);
                 assert.equal(await page.$eval('#download-all', (b) => b.disabled), true);
                 await readAllCards(page);
                 assert.equal(await downloadButtons(page), 0, 'no file offered');
             }
             await setExtension(page, 'é'.repeat(122));
             assert.deepEqual(await waitForState(page, 'done'), { state: 'done', text: 'sampler.txt 6 puzzles.' });

             // Files of 255 bytes whose zip's name would have 256.
             const stem = 'a'.repeat(252);
             const path = written(`${stem}.t`, readFileSync(sampler));
             await setExtension(page, '.');
             await chooseFile(page, path);
             const state = await settled(page);
             assert.equal(state.text, `File name too long: ${stem}.zip (256 bytes, more than the 255 a file's name can have).`);
             assert.equal(await page.$eval('#download-all', (b) => b.disabled), true);
             const files = runTool(path, `${stem}.t`, '.');
             assert.deepEqual(readdirSync(files.dir).sort()[0], `${stem}_1.`);
             await waitForFirstName(page, `${stem}_1.`);
             await readAllCards(page);
             assert.ok(await downloadButtons(page) > 0, 'each file is still offered');
             assert.deepEqual(session.errors, []);
         }));
});

// Hexoban's text layout, in a file named .txt and split with the default
// extension: the layout alone decides the drawing, and hsb is only offered.
const hexagonsText = ['Hexagons in plain text', '', '; 1', '    # # # # ', '   #   .   # ', '  #   $ *   # ',
                      ' #   @   .   # ', '  #   $     # ', '   # # # # #', '', '; 2', '   # # # ', '  # +   # ',
                      ' # $ * $ # ', '  # . .   # ', '   # # # #', ''].join('\n');

async function suggestion(page) {
    return page.$eval('#extension-suggestion', (element) => ({
        shown: !element.hidden && getComputedStyle(element).display !== 'none',
        text: element.textContent.replace(/\s+/g, ' ').trim(),
    }));
}

test('a set in Hexoban\'s layout is drawn in hexagons with extension xsb, and offered hsb', TIMEOUT,
     () => withPage(async (session, page) => {
         const path = written('hexagons.txt', hexagonsText);
         await chooseFile(page, path);
         const state = await settled(page);
         const tool = runTool(path, 'hexagons.txt');
         assert.equal(state.text, tool.stdout.trim().split('\n').pop().replace(/^Cratewise: /, ''));
         const model = referenceMaps(path);
         const names = readdirSync(tool.dir).sort();
         assert.deepEqual(names, ['hexagons_1.xsb', 'hexagons_2.xsb']);
         const cards = await readAllCards(page);
         assert.equal(cards.length, 2);
         assert.deepEqual(cards.flatMap((card) => cardDifferences(card, model.puzzles[card.puzzle - 1],
                                                                    names[card.puzzle - 1], true)), []);

         // Offered, not taken: the extension and the names stay xsb.
         assert.equal(await page.$eval('#extension', (input) => input.value), 'xsb');
         const offer = await suggestion(page);
         assert.equal(offer.shown, true, 'hsb is offered');
         assert.match(offer.text, /Hexoban/);
         assert.equal(await page.$eval('#use-hsb', (button) => button.textContent), 'Use hsb');

         await page.click('#use-hsb');
         await page.waitForFunction(() => document.querySelector('[data-puzzle="1"]')?.dataset.fileName === 'hexagons_1.hsb',
                                    { timeout: 10_000 });
         assert.equal(await page.$eval('#extension', (input) => input.value), 'hsb');
         assert.equal((await suggestion(page)).shown, false, 'no offer once hsb is chosen');
         const hsbTool = runTool(path, 'hexagons.txt', 'hsb');
         assert.deepEqual((await readAllCards(page)).map((card) => card.fileName), readdirSync(hsbTool.dir).sort());
         const zip = session.download('hexagons.zip');
         await page.click('#download-all');
         assert.deepEqual(compareFolders(hsbTool.dir, unzip(await zip)), []);

         // Squares when asked for.
         await page.select('#grid-shape', 'square');
         await nextFrames(page);
         const squares = await readAllCards(page);
         assert.deepEqual(squares.flatMap((card) => cellDifferences(card, model.puzzles[card.puzzle - 1].map, false)), []);

         // A Sokoban set is drawn in squares in "auto" and offered nothing.
         await page.select('#grid-shape', 'auto');
         await setExtension(page, 'xsb');
         await chooseFile(page, sampler);
         await settled(page);
         const sokoban = await readAllCards(page);
         assert.deepEqual(sokoban.flatMap((card) => cellDifferences(card, referenceMaps(sampler).puzzles[card.puzzle - 1].map,
                                                                    false)), []);
         assert.equal((await suggestion(page)).shown, false, 'no offer for Sokoban maps');
         assert.deepEqual(session.errors, []);
     }));

test('one card downloads its own file and copies its map', TIMEOUT, () => withPage(async (session, page) => {
    await page.browserContext().overridePermissions(new URL(shared.server.url).origin,
                                                     ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    await chooseFile(page, sampler);
    await settled(page);
    await page.waitForSelector('[data-puzzle="2"][data-drawn="true"]');
    const tool = runTool(sampler, 'sampler.txt');
    const file = session.download('sampler_2.xsb');
    await page.click('[data-puzzle="2"] button[data-action="download"]');
    assert.deepEqual(readFileSync(await file), readFileSync(join(tool.dir, 'sampler_2.xsb')));

    await page.click('[data-puzzle="2"] button[data-action="copy"]');
    await page.waitForFunction(() => document.querySelector('#notice').textContent !== '');
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    const rows = referenceMaps(sampler).puzzles[1].map.map((row) => row.toString('latin1'));
    assert.deepEqual(copied.split(/\r\n|\r|\n/).filter((line, i, all) => i < all.length - 1 || line !== ''), rows);
}));

test('the filter narrows the cards by title and note text', TIMEOUT, () => withPage(async (session, page) => {
    await chooseFile(page, sampler);
    await settled(page);
    const model = referenceMaps(sampler);
    for (const query of ['corridor', 'AUTHOR', 'nothing like this']) {
        await page.$eval('#filter', (input, value) => {
            input.value = value;
            input.dispatchEvent(new Event('input', { bubbles: true }));
        }, query);
        const expected = model.puzzles.flatMap((p, k) => {
            const text = [...p.above, ...p.below].map(shown).join('\n').toLowerCase();
            return text.includes(query.toLowerCase()) ? [k + 1] : [];
        });
        await page.waitForFunction((n) => document.querySelector('#summary').textContent.startsWith(`${n} of `),
                                   { timeout: 10_000 }, expected.length);
        assert.deepEqual((await readAllCards(page)).map((card) => card.puzzle), expected, query);
    }
}));

test('the keyboard alone reaches a card and downloads its file', TIMEOUT, () => withPage(async (session, page) => {
    await chooseFile(page, sampler);
    await settled(page);
    await page.waitForSelector('[data-puzzle="1"][data-drawn="true"]');
    await page.evaluate(() => document.activeElement?.blur());
    const reached = [];
    for (let i = 0; i < 40; ++i) {
        await page.keyboard.press('Tab');
        const focused = await page.evaluate(() => {
            const e = document.activeElement;
            return { id: e.id, action: e.dataset.action, puzzle: e.closest('[data-puzzle]')?.dataset.puzzle };
        });
        reached.push(focused.id || `${focused.action}:${focused.puzzle}`);
        if (focused.action === 'download') break;
    }
    for (const id of ['collection-file', 'extension', 'grid-shape', 'download-all', 'filter']) {
        assert.ok(reached.includes(id), `${id} is reached by Tab: ${reached.join(' ')}`);
    }
    assert.equal(reached.at(-1), 'download:1');
    const file = session.download('sampler_1.xsb');
    await page.keyboard.press('Enter');
    const tool = runTool(sampler, 'sampler.txt');
    assert.deepEqual(readFileSync(await file), readFileSync(join(tool.dir, 'sampler_1.xsb')));
}));

describe('accessibility and looks', () => {
    for (const scheme of ['light', 'dark']) {
        test(`axe finds no violation in ${scheme} colours, with cards drawn`, TIMEOUT, () => withPage(async (session, page) => {
            await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
            assert.deepEqual(await axeViolations(page), [], 'before a file is chosen');
            await chooseFile(page, sampler);
            await settled(page);
            await page.waitForSelector('[data-puzzle="6"][data-drawn="true"]');
            await page.$eval('details.paste', (d) => { d.open = true; });
            assert.deepEqual(await axeViolations(page), []);
        }));
    }

    test('every tile has a look of its own', TIMEOUT, () => withPage(async (session, page) => {
        const looks = await page.$$eval('symbol', (symbols) => symbols.map((s) => [s.id, s.innerHTML]));
        for (const grid of ['cw-', 'cw-hex-']) {
            const tiles = looks.filter(([id]) => id.startsWith(grid) && (grid === 'cw-hex-' || !id.startsWith('cw-hex-')));
            assert.equal(tiles.length, 7, `${grid}: floor, wall, goal, box, box on goal, player, player on goal`);
            assert.equal(new Set(tiles.map(([, look]) => look)).size, 7, `${grid}: each tile differs`);
        }
    }));

    test('screenshots of a Sokoban and a Hexoban set, to look at', TIMEOUT, () => withPage(async (session, page) => {
        await page.setViewport({ width: 1280, height: 1000 });
        await chooseFile(page, sampler);
        await settled(page);
        await page.waitForSelector('[data-puzzle="3"][data-drawn="true"]');
        await page.screenshot({ path: join(webBuild, 'page.png') });
        const hexes = written('hexes.hsb', [
            'Hexagons', '', '; 1', '    # # # # ', '   #   .   # ', '  #   $ *   # ', ' #   @   .   # ',
            '  #   $     # ', '   # # # # #', '', '; 2', '   # # # ', '  # +   # ', ' # $ * $ # ',
            '  # . .   # ', '   # # # #', ''].join('\n'));
        await setExtension(page, 'hsb');
        await chooseFile(page, hexes);
        await settled(page);
        await page.waitForSelector('[data-puzzle="2"][data-drawn="true"]');
        await page.screenshot({ path: join(webBuild, 'page-hexagons.png') });
        console.log(`screenshots: ${join(webBuild, 'page.png')}, ${join(webBuild, 'page-hexagons.png')}`);
    }));
});

describe('the checks fail when the page is wrong', () => {
    test('a wrong byte in a file and a missing header are found', TIMEOUT, () => {
        const tool = runTool(sampler, 'sampler.txt');
        const wrong = scratchDir('wrong');
        for (const name of readdirSync(tool.dir)) copyFileSync(join(tool.dir, name), join(wrong, name));
        const third = join(wrong, 'sampler_3.xsb');
        const bytes = readFileSync(third);
        bytes[bytes.length - 2] ^= 0x01;
        writeFileSync(third, bytes);
        assert.match(compareFolders(tool.dir, wrong).join('\n'), /sampler_3\.xsb: .* first difference at/);

        const headerless = scratchDir('headerless');
        const header = referenceMaps(sampler).headerLength;
        for (const name of readdirSync(tool.dir)) {
            writeFileSync(join(headerless, name), readFileSync(join(tool.dir, name)).subarray(header));
        }
        assert.equal(compareFolders(tool.dir, headerless).length, 6);
        mkdirSync(join(headerless, 'a folder'));
        assert.ok(compareFolders(tool.dir, headerless).includes('a folder in the zip'));
    });

    test('a box drawn as a goal is found', TIMEOUT, () => withPage(async (session, page) => {
        await chooseFile(page, sampler);
        await settled(page);
        await page.waitForSelector('[data-puzzle="1"][data-drawn="true"]');
        const model = referenceMaps(sampler);
        assert.deepEqual(cellDifferences((await readAllCards(page))[0], model.puzzles[0].map, false), []);
        // Reading every card resized the window, which may have drawn card 1 again.
        await nextFrames(page);
        await page.waitForSelector('[data-puzzle="1"][data-drawn="true"] [data-cell="$"]');
        await page.$eval('[data-puzzle="1"] [data-cell="$"]', (box) => box.setAttribute('href', '#cw-goal'));
        const card = (await page.$$eval('[data-puzzle="1"] [data-cell]', (cells) => cells.map((cell) => ({
            cell: cell.dataset.cell, row: Number(cell.dataset.row), col: Number(cell.dataset.col),
            tile: cell.getAttribute('href') }))));
        assert.match(cellDifferences({ puzzle: 1, cells: card }, model.puzzles[0].map, false).join('\n'),
                     /\$ at \d+,\d+ drawn as #cw-goal/);
    }));

    test('a long main-thread task is seen by the measurement', TIMEOUT, () => withPage(async (session, page) => {
        // The observer is waited for: it reports the task once it is over.
        const seen = await page.evaluate(() => new Promise((report) => {
            new PerformanceObserver((list) => {
                const entries = list.getEntries();
                if (entries.length > 0) report(entries.map((entry) => entry.entryType));
            }).observe({ type: 'longtask' });
            // A task of the page's own (the test's evaluation is not one)
            // that holds the main thread six times as long as a task must
            // take to be counted long, however fast the machine.
            const channel = new MessageChannel();
            channel.port1.onmessage = () => {
                const until = performance.now() + 300;
                while (performance.now() < until) { /* the main thread is busy */ }
            };
            channel.port2.postMessage(null);
        }));
        assert.deepEqual([...new Set(seen)], ['longtask']);
    }));

    test('a missing label is found', TIMEOUT, () => withPage(async (session, page) => {
        await page.$eval('label[for="extension"]', (label) => label.remove());
        assert.ok((await axeViolations(page)).some((v) => v.startsWith('label:')));
    }));
});
