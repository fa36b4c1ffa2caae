// SPDX-License-Identifier: MIT
// A bundled page of the package in headless Chromium: each collection of
// SETS_DIR fed to it (chosen in its file input, or handed over as bytes),
// and every file's name and bytes and both zips it gives written to
// OUT_DIR/ID as node_check.mjs writes them, for run.sh to compare with the
// tool's files. The page is served on 127.0.0.1 from a folder, or opened
// from file://; either way every request it makes is watched, and one for
// anything but the page and the scripts it names fails the run, as does
// any error on the page. Prints the run's figures as JSON.
//
//   node browser_check.mjs --sets SETS_DIR --out OUT_DIR
//       (--serve DIR --page NAME | --open HTML_PATH) --feed file|bytes
import { createServer } from 'node:http';
import { existsSync, mkdirSync, readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { extname, join, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';
import { launchBrowser } from '../../testing/javascript/harness.mjs';

const { values: args } = parseArgs({
    options: {
        sets: { type: 'string' },
        out: { type: 'string' },
        serve: { type: 'string' },
        page: { type: 'string' },
        open: { type: 'string' },
        feed: { type: 'string' },
    },
});
if (!args.sets || !args.out || !(args.serve && args.page) === !args.open || !['file', 'bytes'].includes(args.feed)) {
    console.error('usage: node browser_check.mjs --sets DIR --out DIR (--serve DIR --page NAME | --open HTML) --feed file|bytes');
    process.exit(2);
}
// What one collection may take in the page, at most.
const SET_TIMEOUT_MS = 120_000;

const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
                '.css': 'text/css; charset=utf-8' };

// The folder's files on 127.0.0.1 alone, on a port the system picks.
async function serveFolder(folder) {
    const base = resolve(folder);
    const server = createServer((request, response) => {
        const path = resolve(base, `.${decodeURIComponent(new URL(request.url, 'http://x').pathname)}`);
        if (!path.startsWith(base + sep) || !existsSync(path) || !statSync(path).isFile()) {
            response.writeHead(404);
            response.end();
            return;
        }
        response.writeHead(200, { 'content-type': TYPES[extname(path)] ?? 'application/octet-stream' });
        response.end(readFileSync(path));
    });
    await new Promise((done) => server.listen(0, '127.0.0.1', done));
    return { origin: `http://127.0.0.1:${server.address().port}`, close: () => server.close() };
}

const withTimeout = (promise, what) => Promise.race([
    promise,
    new Promise((_, reject) => setTimeout(() => reject(new Error(`${what} took over ${SET_TIMEOUT_MS} ms`)),
                                          SET_TIMEOUT_MS).unref()),
]);

const problems = [];
const server = args.serve ? await serveFolder(args.serve) : null;
const pageUrl = server ? `${server.origin}/${args.page}` : pathToFileURL(resolve(args.open)).href;
const browser = await launchBrowser();
const totals = { sets: 0, puzzles: 0, files: 0, bytes: 0, ms: 0 };
try {
    const page = await browser.newPage();
    page.setDefaultTimeout(SET_TIMEOUT_MS);
    const requests = [];
    page.on('request', (request) => requests.push(request.url()));
    page.on('requestfailed', (request) => problems.push(`request failed: ${request.url()}`));
    page.on('response', (response) => {
        if (response.status() >= 400) problems.push(`${response.status()} for ${response.url()}`);
    });
    page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
    page.on('console', (message) => {
        if (message.type() === 'error' || message.type() === 'warn') problems.push(`console: ${message.text()}`);
    });
    await page.goto(pageUrl);
    await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
    // What the page may ask for: itself and the scripts and links it names.
    const own = new Set([pageUrl, ...await page.evaluate(() => [
        ...[...document.scripts].map((script) => script.src),
        ...[...document.querySelectorAll('link[href]')].map((link) => link.href),
    ].filter((url) => url !== ''))]);
    const version = await page.evaluate(() => window.cratewiseCheck.version());

    for (const id of readdirSync(args.sets).sort()) {
        const dir = join(args.sets, id);
        const [name] = readdirSync(join(dir, 'in'));
        const input = join(dir, 'in', name);
        const extension = existsSync(join(dir, 'ext')) ? readFileSync(join(dir, 'ext'), 'utf8') : null;
        let result;
        if (args.feed === 'file') {
            const chooser = await page.$('#collection');
            await chooser.uploadFile(input);
            result = await withTimeout(page.evaluate((ext) => window.cratewiseCheck.chosen(ext), extension), name);
        } else {
            const encoded = readFileSync(input).toString('base64');
            result = await withTimeout(page.evaluate((bytes, name, ext) => window.cratewiseCheck.bytes(bytes, name, ext),
                                                     encoded, name, extension), name);
        }
        if (result.name !== name) problems.push(`${name}: the page named the collection ${JSON.stringify(result.name)}`);
        const out = join(args.out, id);
        mkdirSync(join(out, 'files'), { recursive: true });
        for (const file of result.files) {
            const bytes = Buffer.from(file.bytes, 'base64');
            writeFileSync(join(out, 'files', file.name), bytes);
            totals.bytes += bytes.length;
        }
        if (result.splits) {
            writeFileSync(join(out, 'zip.zip'), Buffer.from(result.zip, 'base64'));
            writeFileSync(join(out, 'stream.zip'), Buffer.from(result.stream, 'base64'));
        } else {
            if (!result.zipRefused) problems.push(`${name}: a zip of a set that gives no file`);
            writeFileSync(join(out, 'no-files'), '');
        }
        totals.sets += 1;
        totals.puzzles += result.puzzles;
        totals.files += result.files.length;
        totals.ms += result.ms;
    }
    totals.version = version;
    for (const url of requests) {
        if (!own.has(url) && !url.startsWith('data:')) problems.push(`the page asked for ${url}`);
    }
    totals.requests = requests.length;
} finally {
    await browser.close();
    server?.close();
}

for (const problem of problems) console.error(problem);
console.log(JSON.stringify(totals));
process.exitCode = problems.length ? 1 : 0;
