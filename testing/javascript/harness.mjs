// SPDX-License-Identifier: MIT
// What the page's tests and the npm package's tests share: Chromium driven
// by puppeteer-core, the page served on 127.0.0.1 or opened from file://, a
// collection put into the file input as a person would, the cards read as
// they scroll into view, downloads caught on disk, and the native tool's
// files to compare with.
import { execFileSync, spawnSync } from 'node:child_process';
import { createServer } from 'node:http';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync,
         writeFileSync, copyFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, delimiter, dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { createRequire } from 'node:module';
import { after, before } from 'node:test';

export const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
// The browser and the accessibility checker are the page's pinned npm
// packages (web/package-lock.json), found from the page's folder, which
// this one, outside it, does not lie under.
const pageDependencies = createRequire(join(root, 'web', 'package.json'));
const puppeteer = pageDependencies('puppeteer-core').default;
// The native folder needs the tool, the generator and the reference model's
// helper: `make test-build` makes them all. Folders given in the
// environment are taken from the current directory.
const folder = (variable, fallback) =>
    process.env[variable] ? resolve(process.env[variable]) : join(root, fallback);
export const nativeBuild = folder('CRATEWISE_BUILD_DIR', 'build-test');
export const webBuild = folder('CRATEWISE_WEB_DIR', 'build-web');
export const pagePath = join(webBuild, 'cratewise.html');
export const tool = join(nativeBuild, 'cratewise');

// Chromium from CHROMIUM, or the first of the usual names on PATH.
export function findChromium() {
    if (process.env.CHROMIUM) return process.env.CHROMIUM;
    for (const dir of (process.env.PATH || '').split(delimiter)) {
        for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
            const path = join(dir, name);
            if (existsSync(path)) return path;
        }
    }
    throw new Error('no Chromium found: set CHROMIUM or put chromium on PATH');
}

export async function launchBrowser() {
    const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                  '--disable-component-update', '--disable-sync'];
    // Chromium will not start as root with its sandbox; users are not root.
    if (process.getuid?.() === 0) args.push('--no-sandbox');
    return puppeteer.launch({ executablePath: findChromium(), headless: true, args,
                              protocolTimeout: 600_000 });
}

// The page served on 127.0.0.1 alone, on a port the system picks.
export async function servePage() {
    const html = readFileSync(pagePath);
    const server = createServer((request, response) => {
        if (request.url === '/' || request.url === '/cratewise.html') {
            response.writeHead(200, { 'content-type': 'text/html; charset=utf-8' });
            response.end(html);
        } else {
            response.writeHead(404);
            response.end();
        }
    });
    await new Promise((done) => server.listen(0, '127.0.0.1', done));
    return { url: `http://127.0.0.1:${server.address().port}/cratewise.html`, close: () => server.close() };
}

export const fileUrl = () => pathToFileURL(pagePath).href;

const axeSource = readFileSync(pageDependencies.resolve('axe-core/axe.min.js'), 'utf8');

// What axe finds wrong with the page as it stands, one line a rule broken.
export async function axeViolations(page) {
    await page.addScriptTag({ content: axeSource });
    const result = await page.evaluate(() => window.axe.run(document));
    return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

// Chromium and the page served on 127.0.0.1, started before the tests of
// the file that asks for them and closed after them: shared.browser and
// shared.server once the tests run.
export function sharedBrowser() {
    const shared = { browser: null, server: null };
    before(async () => {
        shared.browser = await launchBrowser();
        shared.server = await servePage();
    });
    after(async () => {
        await shared.browser?.close();
        shared.server?.close();
    });
    return shared;
}

// Scratch folders go to the system's folder for them, TMPDIR's where it is
// set: one in memory (TMPDIR=/dev/shm) makes and removes a folder of
// 300,000 files in seconds instead of minutes.
const scratchRoot = tmpdir();

// Every scratch folder is removed when the process ends.
const cleanUp = [];
process.on('exit', () => {
    for (const dir of cleanUp) rmSync(dir, { recursive: true, force: true });
});

export function scratchDir(label) {
    const dir = mkdtempSync(join(scratchRoot, `cratewise-web-${label}-`));
    cleanUp.push(dir);
    return dir;
}

// A page with downloads going to a folder of the test's, each download
// reported with the name the page gave it.
export async function openPage(browser, url, downloads) {
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    page.on('console', (message) => {
        if (message.type() === 'error') errors.push(message.text());
    });
    await page.setViewport({ width: 1280, height: 900 });
    const session = await browser.target().createCDPSession();
    await session.send('Browser.setDownloadBehavior',
                       { behavior: 'allowAndName', downloadPath: downloads, eventsEnabled: true });
    const names = new Map();
    const waiting = new Map();
    // The name of every download begun, in order.
    const begun = [];
    session.on('Browser.downloadWillBegin', (event) => {
        names.set(event.guid, event.suggestedFilename);
        begun.push(event.suggestedFilename);
    });
    session.on('Browser.downloadProgress', (event) => {
        if (event.state !== 'completed' && event.state !== 'canceled') return;
        const name = names.get(event.guid);
        const waiter = waiting.get(name);
        if (waiter) {
            waiting.delete(name);
            if (event.state === 'completed') waiter.resolve(join(downloads, event.guid));
            else waiter.reject(new Error(`download of ${name} canceled`));
        }
    });
    await page.goto(url);
    return {
        page,
        errors,
        begun,
        // Resolves with the path of the next completed download called name.
        download(name) {
            return new Promise((resolvePath, reject) => waiting.set(name, { resolve: resolvePath, reject }));
        },
        async close() {
            await session.detach().catch(() => {});
            await page.close();
        },
    };
}

// The page's workers with their answers held back on demand, so that a test
// can change what the page shows while an answer is on its way, as a slow
// worker would have it: window.holdAnswers(types) holds every answer of
// those types from then on, window.heldAnswers() counts those held, and
// window.releaseAnswers() hands them over in order and holds no more.
// The page is loaded again with the workers so made.
export async function withHeldAnswers(page) {
    await page.evaluateOnNewDocument(() => {
        const handler = Object.getOwnPropertyDescriptor(Worker.prototype, 'onmessage');
        let held = null;
        Object.defineProperty(Worker.prototype, 'onmessage', {
            configurable: true,
            get() { return handler.get.call(this); },
            set(receive) {
                handler.set.call(this, (event) => {
                    if (held && held.types.includes(event.data?.type)) held.queue.push(() => receive.call(this, event));
                    else receive.call(this, event);
                });
            },
        });
        window.holdAnswers = (types) => { held = { types, queue: [] }; };
        window.heldAnswers = () => (held ? held.queue.length : 0);
        window.releaseAnswers = () => {
            const queue = held ? held.queue : [];
            held = null;
            for (const answer of queue) answer();
        };
    });
    await page.reload();
}

export async function status(page) {
    return page.$eval('#status', (element) => ({ state: element.dataset.state, text: element.textContent }));
}

// Waits until the status leaves "working" (and the first "ready").
export async function settled(page, timeout = 120_000) {
    await page.waitForFunction(() => {
        const state = document.querySelector('#status').dataset.state;
        return state === 'done' || state === 'error';
    }, { timeout, polling: 20 });
    return status(page);
}

// Puts the file into the file input as if chosen in the dialog, under the
// name given (the page sees the file's own name).
export async function chooseFile(page, path, name) {
    let chosen = path;
    if (name !== undefined && basename(path) !== name) {
        chosen = join(scratchDir('chosen'), name);
        copyFileSync(path, chosen);
    }
    const input = await page.$('input#collection-file');
    await input.uploadFile(chosen);
}

export async function setExtension(page, extension) {
    await page.$eval('input#extension', (element, value) => {
        element.value = value;
        element.dispatchEvent(new Event('input', { bubbles: true }));
    }, extension);
}

// Resize and scroll handlers have run once these two frames are drawn.
export async function nextFrames(page) {
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
}

// The cards drawn now, once every one of them is drawn (and, with
// atLeastOne, once there is one): number, file name, title, notes, facts
// and every drawn cell.
export async function readDrawnCards(page, { atLeastOne = false, timeout = 30_000 } = {}) {
    await page.waitForFunction((atLeastOne) => {
        const cards = [...document.querySelectorAll('[data-puzzle]')];
        return (cards.length > 0 || !atLeastOne) && cards.every((card) => card.dataset.drawn === 'true');
    }, { timeout, polling: 10 }, atLeastOne);
    return page.$$eval('[data-puzzle]', (elements) => elements.map((card) => ({
        puzzle: Number(card.dataset.puzzle),
        fileName: card.dataset.fileName ?? null,
        title: card.querySelector('.title')?.textContent ?? null,
        author: card.querySelector('.author')?.textContent ?? null,
        comments: card.querySelector('.comments')?.textContent ?? null,
        notes: card.querySelector('.notes')?.textContent ?? null,
        facts: card.querySelector('.facts')?.textContent ?? null,
        svgs: card.querySelectorAll('svg').length,
        cells: [...card.querySelectorAll('svg [data-cell]')].map((cell) => ({
            cell: cell.dataset.cell,
            row: Number(cell.dataset.row),
            col: Number(cell.dataset.col),
            tile: cell.getAttribute('href'),
        })),
    })));
}

// Scrolls the window down by most of its height, keeping a little of what
// was in view; true when it was already at the bottom.
export function scrollOnePage(page) {
    return page.evaluate(() => {
        const before = window.scrollY;
        window.scrollBy(0, Math.floor(window.innerHeight * 0.9));
        return window.scrollY === before;
    });
}

// Every card, read by scrolling the grid from top to bottom.
export async function readAllCards(page) {
    const cards = new Map();
    // A tall window takes fewer steps.
    const viewport = page.viewport();
    await page.setViewport({ width: viewport.width, height: 3000 });
    await page.evaluate(() => window.scrollTo(0, 0));
    await nextFrames(page);
    for (let step = 0; step < 100_000; ++step) {
        for (const card of await readDrawnCards(page)) cards.set(card.puzzle, card);
        const atEnd = await scrollOnePage(page);
        if (atEnd) break;
        // Let the scroll handler draw the new rows.
        await nextFrames(page);
    }
    await page.setViewport(viewport);
    // The window back at its size draws its cards again; they are waited for.
    await nextFrames(page);
    await readDrawnCards(page);
    return [...cards.values()].sort((a, b) => a.puzzle - b.puzzle);
}

// The native tool run in a fresh folder on a copy of the input called
// name: its files (the input left out) and what it printed.
// body(session, page) on a page of its own, which is closed afterwards
// whatever body does.
export async function withOpenPage(browser, url, downloads, body) {
    const session = await openPage(browser, url, downloads);
    try {
        return await body(session, session.page);
    } finally {
        await session.close();
    }
}

// A file written into dir with the given content; its path.
export function writtenFile(dir, name, content) {
    const path = join(dir, name);
    writeFileSync(path, content);
    return path;
}

// What a file of the page's tests starts from: the shared browser and
// served page (shared), a scratch folder for the page's downloads, a
// scratch folder called after label for the files the tests write (dir),
// and, when shotsFolder is named, that folder beside the built page for
// screenshots to look at (shots). withPage(body, url) runs body on a fresh
// page, the served one unless url says otherwise; written(name, content)
// writes a file into dir.
export function pageTests(label, shotsFolder) {
    const shared = sharedBrowser();
    const downloads = scratchDir('downloads');
    const dir = scratchDir(label);
    const shots = shotsFolder === undefined ? undefined : join(webBuild, shotsFolder);
    if (shots !== undefined) mkdirSync(shots, { recursive: true });
    return {
        shared, dir, shots,
        withPage: (body, url) => withOpenPage(shared.browser, url ?? shared.server.url, downloads, body),
        written: (name, content) => writtenFile(dir, name, content),
    };
}

export function runTool(input, name, extension) {
    const dir = scratchDir('tool');
    copyFileSync(input, join(dir, name));
    const args = extension === undefined ? [name] : [name, extension];
    const run = spawnSync(tool, args, { cwd: dir, timeout: 600_000 });
    const stdout = run.stdout.toString('utf8');
    if (run.status !== 0) throw new Error(`the tool exited ${run.status}: ${stdout}${run.stderr}`);
    rmSync(join(dir, name));
    return { dir, stdout };
}

// The reference model's reading of each puzzle (testing/models/reference_model.h):
// its lines above the map, map rows and lines below, which of the lines
// above and below are blank to the model, and its title and author as the
// plain key model reads them (testing/models/key_model.h).
// With first and last, only those puzzles (numbered from 1) are read out.
export function referenceMaps(input, first, last) {
    const range = first === undefined ? [] : [String(first), String(last)];
    const json = execFileSync(join(nativeBuild, 'testing/cratewise_reference_maps'), [input, ...range],
                              { maxBuffer: 1 << 30, timeout: 600_000 });
    const bytes = (hex) => Buffer.from(hex, 'hex');
    const model = JSON.parse(json);
    return {
        headerLength: model.headerLength,
        count: model.count,
        first: model.first,
        puzzles: model.puzzles.map((p) => ({ above: p.above.map(bytes), map: p.map.map(bytes),
                                               below: p.below.map(bytes), aboveBlank: p.aboveBlank,
                                               belowBlank: p.belowBlank,
                                               title: p.title === null ? null : bytes(p.title),
                                               author: p.author === null ? null : bytes(p.author) })),
    };
}

export function unzip(zipPath) {
    const dir = scratchDir('unzip');
    // Names flagged as UTF-8 in the zip are made as UTF-8 only in a UTF-8 locale.
    execFileSync('unzip', ['-q', '-o', zipPath, '-d', dir],
                 { timeout: 600_000, env: { ...process.env, LC_ALL: 'C.UTF-8' } });
    return dir;
}

export function unzipTest(zipPath) {
    return spawnSync('unzip', ['-tq', zipPath], { encoding: 'utf8', timeout: 600_000 });
}

// Every difference between the files of two folders: a name in one only,
// a size, or the first byte that differs. Empty when they are the same.
export function compareFolders(expectedDir, actualDir) {
    const listing = (dir) => readdirSync(dir).filter((name) => statSync(join(dir, name)).isFile()).sort();
    const expected = listing(expectedDir);
    const actual = listing(actualDir);
    const differences = [];
    const actualSet = new Set(actual);
    const expectedSet = new Set(expected);
    for (const name of expected) if (!actualSet.has(name)) differences.push(`missing ${name}`);
    for (const name of actual) if (!expectedSet.has(name)) differences.push(`extra ${name}`);
    if (readdirSync(actualDir).length !== actual.length) differences.push('a folder in the zip');
    for (const name of expected) {
        if (!actualSet.has(name)) continue;
        const a = readFileSync(join(expectedDir, name));
        const b = readFileSync(join(actualDir, name));
        if (a.equals(b)) continue;
        let at = 0;
        while (at < a.length && at < b.length && a[at] === b[at]) ++at;
        differences.push(`${name}: ${a.length} bytes expected, ${b.length} found, first difference at ${at}`);
        if (differences.length > 20) break;
    }
    return differences;
}

export { readFileSync, writeFileSync, mkdirSync, rmSync, readdirSync, join, existsSync };
