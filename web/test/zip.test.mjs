// SPDX-License-Identifier: MIT
// "Download all" at its limits: a zip too large to be kept as a Blob is
// refused before it is started, with the message that sends the player to
// the tool; a zip being made shows its progress moving and can be
// cancelled, leaving the page ready to make it again, and a change of the
// extension cancels it too; and a set of tens of thousands of files still
// gives exactly the tool's files.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { before, test } from 'node:test';
import { chooseFile, compareFolders, join, nativeBuild, readdirSync, runTool, scratchDir, setExtension, settled,
         sharedBrowser, status, unzip, withHeldAnswers, withOpenPage, writtenFile } from '../../testing/javascript/harness.mjs';

const shared = sharedBrowser();

const TIMEOUT = { timeout: 300_000 };
let dir;

before(async () => {
    dir = scratchDir('zip');
});

// A set whose every file repeats a header of headerBytes: its zip is about
// puzzles times that, from a text of little more than one header.
function headerHeavySet(puzzles, headerBytes) {
    const line = `${'Notes of the author, kept at the top of every file. '.repeat(2)}\n`;
    const header = line.repeat(Math.ceil(headerBytes / line.length));
    const parts = [header, '\n'];
    for (let k = 1; k <= puzzles; ++k) parts.push(`; ${k}\n#####\n#@$.#\n#####\n\n`);
    return parts.join('');
}

// The page as browsers without a save picker (Firefox, Safari) see it:
// every zip is handed over as a Blob.
async function withoutSavePicker(page) {
    await page.evaluateOnNewDocument(() => {
        delete window.showSaveFilePicker;
    });
    await page.reload();
}

// A save picker that picks a file of the page's own private file system,
// as a person picking a file would hand the page a writable file.
async function withPrivateFilePicker(page) {
    await page.evaluateOnNewDocument(() => {
        window.showSaveFilePicker = async ({ suggestedName }) => {
            window.pickedName = suggestedName;
            const folder = await navigator.storage.getDirectory();
            return folder.getFileHandle(suggestedName, { create: true });
        };
    });
    await page.reload();
}

// What the status says once the zip asked for has ended, one way or another.
async function zipEnd(page) {
    await page.waitForFunction(() => {
        const shown = document.querySelector('#status');
        return shown.dataset.state !== 'working' && /\.zip[: ]/.test(shown.textContent);
    }, { timeout: 240_000, polling: 20 });
    return status(page);
}

// Every value the bar shows from now on, seen as it is set, in
// window.progressSeen.
async function watchProgress(page) {
    await page.evaluate(() => {
        window.progressSeen = new Set();
        const bar = document.querySelector('#progress');
        new MutationObserver(() => {
            if (!bar.hidden && bar.value > 0) window.progressSeen.add(bar.value);
        }).observe(bar, { attributes: true });
    });
}

// The made zip held back from the page until window.releaseAnswers(), as
// a slow worker would have it (a cancelled one answers at once).
async function holdZips(page) {
    await page.evaluate(() => window.holdAnswers(['zip']));
}

async function zipState(page) {
    return page.evaluate(() => ({
        downloadDisabled: document.querySelector('#download-all').disabled,
        cancelHidden: document.querySelector('#cancel-zip').hidden,
        progress: document.querySelector('#progress').hidden ? null : document.querySelector('#progress').value,
    }));
}

test('a zip past what a Blob can hold is refused before it starts, with the tool named', TIMEOUT,
     () => withOpenPage(shared.browser, shared.server.url, scratchDir('downloads'), async (session, page) => {
         await withoutSavePicker(page);
         // 22,000 files of 100 KB: a zip of 2.2 GB from a text of under 1 MB.
         const input = writtenFile(dir, 'heavy.txt', headerHeavySet(22_000, 100_000));
         await chooseFile(page, input);
         assert.equal((await settled(page)).state, 'done');
         await page.click('#download-all');
         const refused = await zipEnd(page);
         assert.equal(refused.state, 'error');
         assert.match(refused.text,
                      /^heavy\.zip \(2\d{3} MB\) is too large for this browser's memory: use the cratewise tool\.$/);
         assert.deepEqual(await zipState(page), { downloadDisabled: false, cancelHidden: true, progress: null });
         assert.deepEqual(session.errors, []);
     }));

const downloads = scratchDir('cancelled');
test('a zip being made shows its progress moving and stops when cancelled', TIMEOUT,
     () => withOpenPage(shared.browser, shared.server.url, downloads, async (session, page) => {
         await withoutSavePicker(page);
         await withHeldAnswers(page);
         // 12,000 files of 60 KB: a zip of 720 MB that takes seconds to make.
         const input = writtenFile(dir, 'long.txt', headerHeavySet(12_000, 60_000));
         await chooseFile(page, input);
         assert.equal((await settled(page)).state, 'done');
         await watchProgress(page);
         // However fast the worker, the zip is not handed over before the
         // Cancel below: the click then always comes while it is made.
         await holdZips(page);
         await page.click('#download-all');
         await page.waitForFunction(() => window.progressSeen.size >= 2, { timeout: 120_000, polling: 10 });
         const during = await zipState(page);
         assert.equal(during.cancelHidden, false, 'a Cancel button while zipping');
         assert.equal((await status(page)).state, 'working', 'the zip is still being made');
         await page.click('#cancel-zip');
         await page.evaluate(() => window.releaseAnswers());
         await page.waitForFunction(() => document.querySelector('#status').dataset.state !== 'working',
                                    { timeout: 60_000, polling: 10 });
         assert.deepEqual(await status(page), { state: 'ready', text: 'long.zip was cancelled.' });
         assert.deepEqual(await zipState(page), { downloadDisabled: false, cancelHidden: true, progress: null });
         assert.deepEqual(readdirSync(downloads), []);
         // Asked again, the zip is made whole.
         await page.click('#download-all');
         const again = await zipEnd(page);
         assert.equal(again.state, 'done');
         assert.match(again.text, /^long\.zip: 12000 files, 72\d MB\.$/);
         assert.deepEqual(session.errors, []);
     }));

test('a zip being made is cancelled by an extension that cannot be used, which takes the downloads away until ' +
     'it is mended', TIMEOUT, () => withOpenPage(shared.browser, shared.server.url, downloads, async (session, page) => {
    await withoutSavePicker(page);
    await withHeldAnswers(page);
    const input = writtenFile(dir, 'changed.txt', headerHeavySet(12_000, 60_000));
    await chooseFile(page, input);
    assert.equal((await settled(page)).state, 'done');
    await watchProgress(page);
    await holdZips(page);
    await page.click('#download-all');
    await page.waitForFunction(() => window.progressSeen.size >= 2, { timeout: 120_000, polling: 10 });
    await setExtension(page, '../x');
    await page.evaluate(() => window.releaseAnswers());
    await page.waitForFunction(() => document.querySelector('#status').dataset.state !== 'working',
                               { timeout: 60_000, polling: 10 });
    assert.deepEqual(await status(page), {
        state: 'error',
        text: 'The extension \'../x\' cannot be part of a file name: the files\' names would hold a \'/\', a \\ or a ' +
              'NUL character, or be longer than 255 bytes. changed.zip was cancelled: the extension changed.',
    });
    assert.deepEqual(await zipState(page), { downloadDisabled: true, cancelHidden: true, progress: null });
    await page.waitForSelector('[data-puzzle="1"][data-drawn="true"]');
    assert.equal(await page.$$eval('button[data-action="download"]', (buttons) => buttons.length), 0);
    await setExtension(page, 'sok');
    await page.waitForFunction(() => document.querySelector('#status').dataset.state === 'done',
                               { timeout: 10_000, polling: 10 });
    assert.deepEqual(await status(page), { state: 'done', text: 'changed.txt 12000 puzzles.' });
    assert.deepEqual(await zipState(page), { downloadDisabled: false, cancelHidden: true, progress: null });
    await page.waitForSelector('[data-puzzle="1"][data-file-name="changed_00001.sok"] button[data-action="download"]');
    assert.deepEqual(session.begun, []);
    assert.deepEqual(session.errors, []);
}));

test('a zip of 70,000 files, past the count of a plain zip, holds exactly the tool\'s files', TIMEOUT,
     () => withOpenPage(shared.browser, shared.server.url, scratchDir('downloads'), async (session, page) => {
         const input = join(dir, 'many.txt');
         execFileSync('sh', ['-c', `"${join(nativeBuild, 'testing/gen')}" 70000 --seed 4 > "${input}"`],
                      { timeout: 60_000 });
         await chooseFile(page, input);
         assert.equal((await settled(page)).state, 'done');
         const zip = session.download('many.zip');
         await page.click('#download-all');
         const done = await zipEnd(page);
         assert.equal(done.state, 'done');
         assert.match(done.text, /^many\.zip: 70000 files, /);
         assert.deepEqual(compareFolders(runTool(input, 'many.txt').dir, unzip(await zip)), []);
         assert.deepEqual(session.errors, []);
     }));

test('a large zip is written into the file picked for it, and holds exactly the tool\'s files', TIMEOUT,
     () => withOpenPage(shared.browser, shared.server.url, scratchDir('downloads'), async (session, page) => {
         await withPrivateFilePicker(page);
         // 5,000 files of 60 KB: a zip of 300 MB, past what is handed over as a download.
         const input = writtenFile(dir, 'picked.txt', headerHeavySet(5_000, 60_000));
         await chooseFile(page, input);
         assert.equal((await settled(page)).state, 'done');
         await page.click('#download-all');
         const done = await zipEnd(page);
         assert.equal(done.state, 'done');
         assert.match(done.text, /^picked\.zip: 5000 files, 3\d\d MB, saved\.$/);
         assert.equal(await page.evaluate(() => window.pickedName), 'picked.zip');
         // The file written, handed back out of the private file system as a download.
         const zip = session.download('picked.zip');
         await page.evaluate(async () => {
             const folder = await navigator.storage.getDirectory();
             const written = await (await folder.getFileHandle('picked.zip')).getFile();
             const link = document.createElement('a');
             link.href = URL.createObjectURL(written);
             link.download = 'picked.zip';
             document.body.append(link);
             link.click();
         });
         assert.deepEqual(compareFolders(runTool(input, 'picked.txt').dir, unzip(await zip)), []);
         assert.deepEqual(session.errors, []);
     }));
