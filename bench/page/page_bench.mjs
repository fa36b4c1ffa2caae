// SPDX-License-Identifier: MIT
// The page measured on inputs far past the usual, one fresh tab each: the
// time to its first card, the longest main-thread task while it loads, is
// scrolled, filtered and zipped, the tab's memory at its peak and once
// loaded, and how the zip ends. Then the memory a tab keeps after a large
// set: a small set read in the tab that read and zipped the 90 MB set,
// against the same small set in a fresh tab. The figures are printed as a
// Markdown table, never asserted: other work on the machine moves them.
//
//   cd web && node ../bench/page/page_bench.mjs [TABLE.md]
//
// Environment: CRATEWISE_WEB_DIR, CRATEWISE_BUILD_DIR (as for the page's
// tests); PAGE_BENCH_OUT (the table's file, or the first argument; default
// page-bench.md in the web build folder); PAGE_BENCH_DIR (the generated
// inputs and the downloads, default /tmp/page-bench); PAGE_BENCH_KEEP=1
// keeps the inputs there for the next run; PAGE_BENCH_ONLY=key,key runs
// those inputs alone (keys in INPUTS below, "memory" for the memory rows);
// PAGE_BENCH_MEMORY_SLACK_MB (100) is what the same tab may keep over a
// fresh one; PAGE_BENCH_LIMIT_MIN (120) ends the whole run.
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { closeSync, existsSync, mkdirSync, openSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync,
         writeSync } from 'node:fs';
import { createRequire } from 'node:module';
import { availableParallelism, loadavg, totalmem } from 'node:os';
import { basename, join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { chooseFile, fileUrl, findChromium, nativeBuild, pagePath, root, servePage,
         webBuild } from '../../testing/javascript/harness.mjs';
import { bigMap, SMALL } from '../../testing/javascript/sets.mjs';

// puppeteer-core lives in web/node_modules, which Node looks for from this
// file's folder up, never from web/: it is found from web/ by hand.
const requireFromWeb = createRequire(join(root, 'web/package.json'));
const { default: puppeteer } = await import(pathToFileURL(requireFromWeb.resolve('puppeteer-core')).href);

const benchStarted = Date.now();
// Other work on the machine moves the figures: its load is told with them.
const loadAtStart = loadavg()[0];
const scratch = resolve(process.env.PAGE_BENCH_DIR || '/tmp/page-bench');
const downloads = join(scratch, 'downloads');
const keep = process.env.PAGE_BENCH_KEEP === '1';
const only = process.env.PAGE_BENCH_ONLY ? new Set(process.env.PAGE_BENCH_ONLY.split(',')) : null;
const memorySlack = Number(process.env.PAGE_BENCH_MEMORY_SLACK_MB ?? 100) * 1e6;
const runLimit = Number(process.env.PAGE_BENCH_LIMIT_MIN ?? 120) * 60_000;
const tableFile = resolve(process.argv[2] || process.env.PAGE_BENCH_OUT || join(webBuild, 'page-bench.md'));
const MINUTE = 60_000;

// ---------------------------------------------------------------- inputs


// A big map beside a small one, so that the set splits and has a zip.
function bigMapSet(width, height) {
    return (path) => writeFileSync(path, `; big one\n\n${bigMap(width, height)}\n\n${SMALL}`);
}

function titleLineSet(length) {
    return (path) => writeFileSync(path, `${SMALL}\n${'x'.repeat(length - 1)}y\n\n#####\n#@$.#\n#####\n` +
                                         `short note\n\n; third\n\n######\n#@$ .#\n######\n\n; fourth\n\n` +
                                         '#######\n#@ $ .#\n#######\n');
}

// The set generator's collection (testing/gen), written straight to the file.
function generated(puzzles, seed) {
    return (path) => {
        const out = openSync(path, 'w');
        try {
            const run = spawnSync(join(nativeBuild, 'testing/gen'), [String(puzzles), '--seed', String(seed)],
                                  { stdio: ['ignore', out, 'inherit'], timeout: 10 * MINUTE });
            if (run.status !== 0) throw new Error(`testing/gen exited ${run.status ?? run.signal}`);
        } finally {
            closeSync(out);
        }
    };
}

// Millions of small puzzles, about 150 bytes each, where testing/gen's are
// twice that: the 1.5 GB set is then as many puzzles as its size allows.
// The maps come from a pool drawn once, each title is the puzzle's own.
function manySmall(puzzles, seed) {
    return (path) => {
        let state = seed >>> 0 || 1;
        const random = (n) => {
            state ^= state << 13; state >>>= 0;
            state ^= state >>> 17;
            state ^= state << 5; state >>>= 0;
            return state % n;
        };
        const interior = '  ..$$*@+     ';
        const pool = [];
        for (let i = 0; i < 4096; ++i) {
            const width = 7 + random(10);
            const height = 6 + random(8);
            const rows = ['#'.repeat(width)];
            for (let r = 2; r < height; ++r) {
                let row = '#';
                for (let c = 1; c + 1 < width; ++c) row += interior[random(interior.length)];
                rows.push(`${row}#`);
            }
            rows.push('#'.repeat(width));
            pool.push(`${rows.join('\n')}\n`);
        }
        const out = openSync(path, 'w');
        try {
            let pieces = [];
            let pending = 0;
            for (let k = 1; k <= puzzles; ++k) {
                const author = random(3) === 0 ? 'Author: Page Bench\n' : '';
                const piece = `; ${k} Generated puzzle\n${author}\n${pool[random(pool.length)]}\n`;
                pieces.push(piece);
                pending += piece.length;
                if (pending > 16 << 20 || k === puzzles) {
                    writeSync(out, Buffer.from(pieces.join(''), 'latin1'));
                    pieces = [];
                    pending = 0;
                }
            }
        } finally {
            closeSync(out);
        }
    };
}

// A library of many sets in a folder: `sets` files of testing/gen's sets,
// `puzzles` puzzles in all, as evenly as they go; every eleventh set is
// an earlier one again under its own name, so that levels stand more than
// once across the sets, as in a collector's folder.
function librarySets(sets, puzzles, seed) {
    return (folder) => {
        rmSync(folder, { recursive: true, force: true });
        mkdirSync(folder, { recursive: true });
        const each = Math.floor(puzzles / sets);
        const extra = puzzles - each * sets;
        for (let s = 0; s < sets; ++s) {
            const path = join(folder, `set_${String(s + 1).padStart(3, '0')}.txt`);
            if (s % 11 === 10) {
                // Of as many puzzles as this set is to have.
                const twin = s - 10 + ((s >> 3) % 10);
                if ((twin < extra) === (s < extra)) {
                    writeFileSync(path, readFileSync(join(folder, `set_${String(twin + 1).padStart(3, '0')}.txt`)));
                    continue;
                }
            }
            generated(each + (s < extra ? 1 : 0), seed + s)(path);
        }
    };
}

// The files of a generated folder, in the order of their names.
const folderFiles = (folder) => readdirSync(folder).sort().map((name) => join(folder, name));
const filesSize = (paths) => paths.reduce((sum, path) => sum + statSync(path).size, 0);

// Each input: its key, its label in the table, how it is made (or the
// path it is read from in place), and how long each step may take.
const small = { load: 3 * MINUTE, filter: 3 * MINUTE, zip: 3 * MINUTE };
const INPUTS = [
    { key: 'map1000', label: 'a 1000 × 1000 map (and a 3 × 5 one)', name: 'map1000x1000.txt',
      make: bigMapSet(1000, 1000), limits: small },
    { key: 'map200000x3', label: 'a 200000 × 3 map (and a 3 × 5 one)', name: 'map200000x3.txt',
      make: bigMapSet(200_000, 3), limits: small },
    { key: 'map300', label: 'a 300 × 300 map (and a 3 × 5 one)', name: 'map300x300.txt',
      make: bigMapSet(300, 300), limits: small },
    { key: 'map20000x3', label: 'a 20000 × 3 map (and a 3 × 5 one)', name: 'map20000x3.txt',
      make: bigMapSet(20_000, 3), limits: small },
    { key: 'title40mb', label: 'a title line of 40 MB (4 puzzles)', name: 'title40mb.txt',
      make: titleLineSet(40_000_000), limits: small },
    ...['retroban_revenge.xsb', 'boxoban_hard_000.txt'].map((name) => ({
        key: 'real', label: `real: ${name}`, name, path: join('/work/shared/corpus/real', name), limits: small })),
    { key: 'set90mb', label: 'the 90 MB set (testing/gen, 300,000 puzzles)', name: 'large.txt',
      make: generated(300_000, 11), limits: { load: 5 * MINUTE, filter: 5 * MINUTE, zip: 10 * MINUTE },
      // The memory rows read the small set in this tab once it is zipped.
      keepTab: true },
    ...hugeSet(),
    { key: 'library550', label: 'a library of 550 sets, 43,000 puzzles (testing/gen), chosen at once',
      name: 'library550', folder: true, make: librarySets(550, 43_000, 101), limits: small },
    { key: 'library550', label: 'the same 550 sets, a worker each (no page, the page\'s worker alone)',
      name: 'library550', folder: true, make: librarySets(550, 43_000, 101), limits: small, workerEach: true },
];

// The 1.5 GB set's zip is more than the page keeps as a Blob, so the page
// asks for a file to write it into, and headless Chromium closes that
// picker unanswered. It is zipped three ways: as the page is; in a browser
// without the picker (the page's own answer for those); and with the
// picker answered by a file of the origin's private storage, which a page
// on file:// is not given, so that one page is served on 127.0.0.1.
function hugeSet() {
    const huge = { key: 'set1500mb', name: 'huge.txt', make: manySmall(10_000_000, 7),
                   limits: { load: 10 * MINUTE, filter: 10 * MINUTE, zip: 10 * MINUTE } };
    return [
        { ...huge, label: 'a 1.5 GB set (10,000,000 small puzzles)' },
        { ...huge, label: 'the 1.5 GB set, no save picker in the browser', picker: 'none', steps: 'zip' },
        { ...huge, label: 'the 1.5 GB set on 127.0.0.1, the save picker answered with a file', picker: 'file',
          steps: 'zip' },
    ];
}
// When the memory rows look at the tab again, in ms after the load.
const MEMORY_LATER = [10_000, 30_000, 65_000];
const SMALL_SET = { key: 'memory', name: 'small16k.txt', make: generated(55, 3),
                    limits: { load: MINUTE, filter: MINUTE, zip: MINUTE } };

// The input's path, made first when it is generated. A generated input
// kept from an earlier run is taken again when it is whole: its size is
// written beside it once it is.
function inputPath(input) {
    if (input.path) return input.path;
    const path = join(scratch, input.name);
    const whole = `${path}.size`;
    const sizeOf = () => (input.folder ? filesSize(folderFiles(path)) : statSync(path).size);
    if (existsSync(path) && existsSync(whole) && readFileSync(whole, 'utf8') === String(sizeOf())) {
        return path;
    }
    const started = Date.now();
    input.make(path);
    writeFileSync(whole, String(sizeOf()));
    console.error(`made ${input.name}, ${sizeText(sizeOf())}, in ${((Date.now() - started) / 1000).toFixed(1)} s`);
    return path;
}

// ---------------------------------------------------------------- formatting

function sizeText(bytes) {
    if (bytes < 1e6) return `${(bytes / 1e3).toFixed(1)} KB`;
    if (bytes < 1e9) return `${(bytes / 1e6).toFixed(bytes < 1e7 ? 1 : 0)} MB`;
    return `${(bytes / 1e9).toFixed(2)} GB`;
}

const megabytes = (bytes) => `${Math.round(bytes / 1e6)} MB`;
// Memory not measured is 0 here, as no process has none.
const mb = (bytes) => (bytes ? megabytes(bytes) : '—');
const ms = (value) => (value === undefined || value === null ? '—' : `${Math.round(value)} ms`);
// A long task lasts 50 ms or more; none is shown as less.
const longest = (value) => (value === 0 ? '< 50 ms' : ms(value));
const seconds = (value) => `${(value / 1000).toFixed(1)} s`;

// ---------------------------------------------------------------- processes

// Chromium's processes, the browser and all it started: pid, parent and
// kind ("renderer", "gpu-process", ...; the browser has no --type).
// Chromium rewrites its processes' command lines into one string, so the
// type is looked for in the whole of it.
function chromiumProcesses(browserPid) {
    const all = [];
    for (const entry of readdirSync('/proc')) {
        if (!/^\d+$/.test(entry)) continue;
        try {
            const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
            const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
            const cmdline = readFileSync(`/proc/${entry}/cmdline`, 'utf8').replaceAll('\0', ' ');
            all.push({ pid: Number(entry), ppid, type: /--type=(\S+)/.exec(cmdline)?.[1] ?? 'browser' });
        } catch {
            // The process ended while the list was read.
        }
    }
    const ours = new Set([browserPid]);
    for (let grew = true; grew;) {
        grew = false;
        for (const p of all) {
            if (!ours.has(p.pid) && ours.has(p.ppid)) {
                ours.add(p.pid);
                grew = true;
            }
        }
    }
    return all.filter((p) => ours.has(p.pid));
}

// Resident memory now and at its highest, in bytes; null once it has ended.
function processMemory(pid) {
    try {
        const status = readFileSync(`/proc/${pid}/status`, 'utf8');
        const field = (name) => Number(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm').exec(status)?.[1] ?? 0) * 1024;
        return { rss: field('VmRSS'), hwm: field('VmHWM') };
    } catch {
        return null;
    }
}

// Samples Chromium five times a second: the tab's processes (its renderer,
// which runs the page and its worker) and the browser process, which holds
// the blobs the page makes (the zip) and writes the downloads. Summing all
// of Chromium's processes would count the pages they share many times.
class Sampler {
    constructor(browserPid) {
        this.browserPid = browserPid;
        this.tab = null;
        this.timer = setInterval(() => this.sample(), 200);
        this.reset();
    }

    reset() {
        this.tabPeak = 0;
        this.browserPeak = 0;
    }

    watch(tab) {
        this.tab = tab;
        this.reset();
    }

    sample() {
        this.browserPeak = Math.max(this.browserPeak, processMemory(this.browserPid)?.rss ?? 0);
        let mine = 0;
        let alive = false;
        for (const pid of this.tab?.pids ?? []) {
            const memory = processMemory(pid);
            if (!memory) continue;
            mine += memory.rss;
            alive = true;
        }
        if (!this.tab || this.tab.closing) return;
        if (alive) {
            // A process that is ending gives its memory back first, so the
            // figure of a crash is the highest of the last second's.
            this.tab.recentRss = [...this.tab.recentRss.slice(-4), mine];
            this.tab.lastRss = Math.max(...this.tab.recentRss);
            this.tabPeak = Math.max(this.tabPeak, mine);
        } else if (this.tab.pids.size > 0) {
            this.tab.markCrashed('its renderer process ended');
        }
    }

    stop() {
        clearInterval(this.timer);
    }
}

// ---------------------------------------------------------------- the browser and its tabs

class Crashed extends Error {}
class TimedOut extends Error {}

async function launch() {
    const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                  '--disable-component-update', '--disable-sync',
                  // Without a spare renderer kept warm, the renderer that
                  // appears with a tab is the tab's, and its memory is told apart.
                  '--disable-features=SpareRendererForSitePerProcess'];
    // Chromium will not start as root with its sandbox.
    if (process.getuid?.() === 0) args.push('--no-sandbox');
    const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args,
                                             protocolTimeout: 20 * MINUTE });
    const bench = { browser, gone: false, downloads: new Map() };
    bench.sampler = new Sampler(browser.process().pid);
    browser.on('disconnected', () => {
        bench.gone = true;
        bench.sampler.stop();
    });
    // Downloads go to the scratch folder, each under its guid, and every one
    // is followed to its end.
    const session = await browser.target().createCDPSession();
    await session.send('Browser.setDownloadBehavior',
                       { behavior: 'allowAndName', downloadPath: downloads, eventsEnabled: true });
    session.on('Browser.downloadWillBegin', (event) => {
        bench.downloads.set(event.guid, { name: event.suggestedFilename, began: Date.now(), state: 'inProgress',
                                          bytes: 0 });
    });
    session.on('Browser.downloadProgress', (event) => {
        const download = bench.downloads.get(event.guid);
        if (!download) return;
        download.bytes = event.receivedBytes;
        if (event.state !== 'inProgress' && download.state === 'inProgress') {
            download.state = event.state;
            download.ended = Date.now();
        }
    });
    return bench;
}

async function closeBrowser(bench) {
    bench.sampler.stop();
    await bounded(bench.browser.close(), MINUTE, 'closing the browser').catch(() => {
        // A browser that will not close is ended by its own pid, which this script started.
        try { process.kill(bench.browser.process().pid, 'SIGKILL'); } catch { /* already gone */ }
    });
}

// The promise, or TimedOut after limit ms. The promise left behind may
// still fail later, and that is not an error of the run.
function bounded(promise, limit, what) {
    promise.catch(() => {});
    let timer;
    return Promise.race([
        promise,
        new Promise((_, reject) => {
            timer = setTimeout(() => reject(new TimedOut(`${what}: no answer within ${seconds(limit)}`)), limit);
        }),
    ]).finally(() => clearTimeout(timer));
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// What the tab does, within limit ms; Crashed as soon as the tab dies.
async function inTab(tab, promise, limit, what) {
    promise.catch(() => {});
    const crashed = tab.crash.then(() => {
        throw new Crashed(tab.crashed);
    });
    crashed.catch(() => {});
    return bounded(Promise.race([promise, crashed]), limit, what);
}

// Every long main-thread task from the page's start, as [start, length];
// installed before the page's own script runs.
function observeLongTasks() {
    window.pageBenchLongTasks = [];
    try {
        new PerformanceObserver((list) => {
            for (const entry of list.getEntries()) window.pageBenchLongTasks.push([entry.startTime, entry.duration]);
        }).observe({ type: 'longtask', buffered: true });
    } catch {
        window.pageBenchLongTasks = null;
    }
}

function renderers(bench) {
    return chromiumProcesses(bench.browser.process().pid).filter((p) => p.type === 'renderer').map((p) => p.pid);
}

// What the page is given for its save picker: the browser's own ('page'),
// none ('none'), or one that answers with a file in the origin's private
// storage at once ('file'), as a person choosing where to save would.
function savePicker(kind) {
    if (kind === 'none') {
        // The window's own property, as for all of the global's operations.
        delete window.showSaveFilePicker;
    } else if (kind === 'file' && typeof window.showSaveFilePicker === 'function') {
        window.showSaveFilePicker = async (options = {}) => {
            const name = options.suggestedName || 'download';
            const handle = await (await navigator.storage.getDirectory()).getFileHandle(name, { create: true });
            window.pageBenchSaved = name;
            return handle;
        };
    }
}

// The page as it is on disk now: it is rebuilt while others work on it,
// and a run may then measure more than one.
function pageVersion() {
    const bytes = readFileSync(pagePath);
    return `${bytes.length} bytes, sha256 ${createHash('sha256').update(bytes).digest('hex').slice(0, 12)}`;
}

async function openTab(bench, { served = false, picker = 'page' } = {}) {
    const before = new Set(renderers(bench));
    const page = await bench.browser.newPage();
    const tab = { page, pids: new Set(), errors: [], crashed: null, lastRss: 0, recentRss: [], closing: false, freezes: [],
                  version: pageVersion() };
    // The server reads the page when it starts, so each tab has its own.
    if (served) tab.server = await servePage();
    page.once('close', () => tab.server?.close());
    tab.crash = new Promise((resolveCrash) => {
        tab.markCrashed = (why) => {
            if (tab.crashed) return;
            tab.crashed = why;
            tab.crashedIn = tab.step;
            resolveCrash();
        };
    });
    page.on('error', (error) => tab.markCrashed(error.message));
    page.on('pageerror', (error) => tab.errors.push(error.message));
    page.on('console', (message) => {
        if (message.type() === 'error') tab.errors.push(message.text());
    });
    await page.evaluateOnNewDocument(observeLongTasks);
    if (picker !== 'page') await page.evaluateOnNewDocument(savePicker, picker);
    await page.setViewport({ width: 1280, height: 900 });
    await bounded(page.goto(tab.server ? tab.server.url : fileUrl()), MINUTE, 'opening the page');
    tab.pids = new Set(renderers(bench).filter((pid) => !before.has(pid)));
    // A tab given a renderer that was already there has no memory of its own to show.
    if (tab.pids.size === 0) tab.errors.push('the tab\'s renderer process was not told apart: no tab memory');
    tab.cdp = await page.target().createCDPSession();
    await tab.cdp.send('Performance.enable');
    bench.sampler.watch(tab);
    return tab;
}

async function closeTab(bench, tab) {
    tab.closing = true;
    bench.sampler.watch(null);
    try {
        await bounded(tab.page.close(), MINUTE, 'closing the tab');
    } catch {
        // A tab that will not close takes the browser with it; the next
        // input starts a new one.
        await closeBrowser(bench);
        bench.gone = true;
    }
}

// What fn answers in the page, within limit ms; Crashed when the tab dies
// first. A main thread that is stuck answers nothing, which is noted.
async function answer(tab, fn, arg, limit = 10_000) {
    if (tab.crashed) throw new Crashed(tab.crashed);
    const asked = tab.page.evaluate(fn, arg);
    asked.catch(() => {});
    let timer;
    const result = await Promise.race([
        asked.then((value) => ({ value })),
        tab.crash.then(() => ({ crashed: true })),
        new Promise((done) => { timer = setTimeout(() => done({ late: true }), limit); }),
    ]).finally(() => clearTimeout(timer));
    if (result.crashed || tab.crashed) throw new Crashed(tab.crashed);
    if (result.late) throw new TimedOut(`the page did not answer within ${seconds(limit)}`);
    return result.value;
}

// Asks fn every interval ms until it answers something truthy, for at
// most limit ms. Questions the page leaves unanswered for a while are
// noted as freezes and asked again.
async function until(tab, what, limit, fn, arg, interval = 50) {
    const started = Date.now();
    for (;;) {
        const asked = Date.now();
        try {
            const value = await answer(tab, fn, arg, Math.max(1000, Math.min(10_000, limit - (asked - started))));
            if (value) return value;
        } catch (error) {
            if (!(error instanceof TimedOut)) throw error;
            tab.freezes.push(`no answer for ${seconds(Date.now() - asked)} while waiting for ${what}`);
        }
        if (Date.now() - started > limit) throw new TimedOut(`${what}: not within ${seconds(limit)}`);
        await sleep(interval);
    }
}

const pageNow = (tab) => answer(tab, () => performance.now());

// Resolves once the cards in view are drawn, two frames after a scroll,
// so that the scroll's own cards are among them.
function drawnAfterFrames(tab, limit) {
    return until(tab, 'the cards in view', limit, () => {
        const cards = [...document.querySelectorAll('[data-puzzle]')];
        return cards.length > 0 && cards.every((card) => card.dataset.drawn === 'true');
    });
}

function twoFrames(tab, scroll) {
    return answer(tab, (how) => {
        if (how === 'screen') window.scrollBy(0, window.innerHeight);
        else if (how === 'end') window.scrollTo(0, document.documentElement.scrollHeight);
        return new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
    }, scroll);
}

const statusNow = (tab) => answer(tab, () => {
    const status = document.querySelector('#status');
    return { state: status?.dataset.state, text: status?.textContent ?? '' };
});

// ---------------------------------------------------------------- one input

// How many puzzles the page says the set has, from its summary or status.
function puzzleCount(summary, status) {
    const counted = /([\d,]+) puzzles?\b/.exec(summary) || /([\d,]+) puzzles\./.exec(status);
    if (counted) return Number(counted[1].replaceAll(',', ''));
    if (/Only one puzzle/.test(status)) return 1;
    if (/No puzzles/.test(status)) return 0;
    return null;
}

async function memoryNow(tab) {
    let rss = 0;
    let hwm = 0;
    for (const pid of tab.pids) {
        const memory = processMemory(pid);
        if (memory) {
            rss += memory.rss;
            hwm += memory.hwm;
        }
    }
    const metrics = await inTab(tab, tab.cdp.send('Performance.getMetrics'), 10_000, 'the heap figures');
    const heap = metrics.metrics.find((metric) => metric.name === 'JSHeapUsedSize')?.value ?? 0;
    return { rss, hwm, heap };
}

// Runs the steps of one input in the tab and gives its row. Steps: 'load'
// alone, 'zip' (load and zip), or 'all' (load, scroll, filter and zip). A crash ends the row; a step out
// of time is noted and the rest still tried, but for a load out of time.
async function measure(bench, tab, input, { steps = 'all', freshTab = true, later = [] } = {}) {
    const row = { label: input.label ?? input.name, notes: [], phases: [], longest: {}, version: tab.version };
    const path = inputPath(input);
    const files = input.folder ? folderFiles(path) : [path];
    row.size = filesSize(files);
    bench.sampler.reset();
    const limits = input.limits;
    let longTasks = [];
    const readLongTasks = async () => {
        const seen = await answer(tab, () => window.pageBenchLongTasks).catch(() => undefined);
        if (seen !== undefined) longTasks = seen;
    };

    const step = async (name, body) => {
        if (row.stopped) return;
        tab.step = name;
        try {
            row.phases.push([name, await pageNow(tab)]);
            await body();
            await readLongTasks();
        } catch (error) {
            if (error instanceof Crashed) {
                row.stopped = true;
                const during = { load: 'loading', scroll: 'scrolling', filter: 'filtering', zip: 'zipping' };
                row.crash = `tab crashed at ${(tab.lastRss / 1e9).toFixed(1)} GB while ${during[tab.crashedIn ?? name]} ` +
                            `(${error.message})`;
            } else if (error instanceof TimedOut) {
                row.notes.push(`${name}: ${error.message}`);
                if (name === 'load') row.stopped = true;
                await readLongTasks();
            } else if (bench.gone) {
                row.stopped = true;
                row.crash = `the browser ended while ${name} was measured (${error.message})`;
            } else {
                row.stopped = true;
                row.notes.push(`${name}: ${error.message}`);
            }
        }
    };

    await step('load', async () => {
        const chosen = Date.now();
        const empty = input.folder ? await memoryNow(tab) : null;
        const choosing = input.folder
            ? tab.page.$('input#collection-file').then((field) => field.uploadFile(...files))
            : chooseFile(tab.page, path);
        await inTab(tab, choosing, MINUTE, 'choosing the file');
        // The first card, an error, or a set done with no card to draw
        // (cards are drawn a moment after the status says done).
        const firstCard = () => until(tab, 'the first card', limits.load, () => {
            const state = document.querySelector('#status')?.dataset.state;
            if (document.querySelector('[data-puzzle][data-drawn="true"]')) return 'drawn';
            if (state === 'error') return 'error';
            return state === 'done' && !document.querySelector('[data-puzzle]') ? 'done' : null;
        });
        let seen = await firstCard();
        for (const doneAt = Date.now(); seen === 'done';) {
            if (Date.now() - doneAt > 5000) {
                seen = 'no cards';
                break;
            }
            await sleep(100);
            seen = await firstCard();
        }
        const seenAfter = Date.now() - chosen;
        await until(tab, 'the end of the load', limits.load, () =>
            ['done', 'error'].includes(document.querySelector('#status')?.dataset.state));
        const figures = await answer(tab, () => window.cratewiseFigures ?? {});
        if (seen === 'drawn') {
            row.firstCard = figures.firstCardAt && figures.chosenAt ? figures.firstCardAt - figures.chosenAt : seenAfter;
        }
        if (input.folder) {
            // The sets' figures: from the last file read to the first cards,
            // and to the groups of levels found in the worker.
            const grouped = await until(tab, 'the groups of levels', limits.load, () =>
                window.cratewiseFigures?.duplicatesAt ?? null).catch(() => null);
            const after = (at) => (typeof at === 'number' && typeof figures.lastReadAt === 'number'
                ? ms(at - figures.lastReadAt) : '—');
            row.notes.push(`last file read to first cards ${after(figures.firstCardAt)}, to the groups of levels ` +
                           `${after(grouped)}; the tab took ${megabytes((await memoryNow(tab)).rss - empty.rss)} more ` +
                           'with the sets than before them');
        }
        const worker = ['read', 'analyse', 'names'].filter((key) => typeof figures[key] === 'number')
            .map((key) => `${{ read: 'read', analyse: 'analysis', names: 'names' }[key]} ${ms(figures[key])}`);
        if (worker.length) row.notes.push(`worker: ${worker.join(', ')}`);
        const status = await statusNow(tab);
        const summary = await answer(tab, () => document.querySelector('#summary')?.textContent ?? '');
        row.puzzles = puzzleCount(summary, status.text);
        if (status.state === 'error' || seen !== 'drawn') row.notes.push(`status after load: "${status.text}"`);
        // Once the page is idle, what it keeps.
        await sleep(2000);
        const memory = await memoryNow(tab);
        row.afterLoad = memory.rss;
        row.heap = memory.heap;
        // What the tab gives back given time: the page lets go of its last
        // zip's address after a minute, and memory freed is returned lazily.
        row.later = [];
        let waited = 2000;
        for (const at of later) {
            await sleep(at - waited);
            waited = at;
            row.later.push([at, (await memoryNow(tab)).rss]);
        }
        if (later.length) {
            await inTab(tab, tab.cdp.send('HeapProfiler.collectGarbage'), MINUTE, 'a garbage collection');
            await sleep(1000);
            row.afterGc = (await memoryNow(tab)).rss;
            row.notes.push(`tab ${row.later.map(([at, rss]) => `${mb(rss)} at ${at / 1000} s`).join(', ')} after ` +
                           `the load, ${mb(row.afterGc)} after a forced garbage collection of the page`);
        }
    });

    if (steps === 'all') {
        await step('scroll', async () => {
            const tall = await answer(tab, () => document.documentElement.scrollHeight > 2 * window.innerHeight);
            if (!tall) {
                row.scroll = 'one screen';
                return;
            }
            const started = Date.now();
            for (let screen = 0; screen < 5; ++screen) {
                await twoFrames(tab, 'screen');
                await drawnAfterFrames(tab, limits.load);
            }
            const screens = Date.now() - started;
            const jumped = Date.now();
            await twoFrames(tab, 'end');
            await drawnAfterFrames(tab, limits.load);
            row.scroll = `5 screens ${ms(screens)}, end ${ms(Date.now() - jumped)}`;
        });

        await step('filter', async () => {
            if (await answer(tab, () => document.querySelector('#filter')?.disabled !== false)) {
                row.filter = 'not offered';
                return;
            }
            await inTab(tab, tab.page.click('#filter'), 30_000, 'clicking the filter');
            // Typed as a person types, the page waiting for the typing to stop.
            await inTab(tab, tab.page.type('#filter', '7 generated', { delay: 40 }), 60_000, 'typing into the filter');
            const typed = Date.now();
            const matches = await until(tab, 'the filter\'s answer', limits.filter, () => {
                const text = document.querySelector('#summary')?.textContent ?? '';
                return /match/.test(text) ? text : null;
            });
            const answered = Date.now() - typed;
            await answer(tab, () => {
                const field = document.querySelector('#filter');
                field.value = '';
                field.dispatchEvent(new Event('input', { bubbles: true }));
            });
            const cleared = Date.now();
            await until(tab, 'the whole list back', limits.filter, () =>
                !/match/.test(document.querySelector('#summary')?.textContent ?? ''));
            row.filter = `${ms(answered)} (${/^[\d,]+/.exec(matches)?.[0] ?? '?'} match), cleared ${ms(Date.now() - cleared)}`;
        });
    }
    if (steps === 'all' || steps === 'zip') {
        await step('zip', async () => {
            row.zip = await zipEnd(bench, tab, limits.zip);
        });
    }

    await readLongTasks();
    const memory = await memoryNow(tab).catch(() => null);
    // A fresh tab's process started with it, so its highest resident memory
    // is this input's peak; a tab used before has only the samples.
    row.tabPeak = Math.max(bench.sampler.tabPeak, freshTab && memory ? memory.hwm : 0);
    row.browserPeak = bench.sampler.browserPeak;
    if (longTasks === null) row.notes.push('no long task figures: this Chromium has no longtask entries');
    for (const [index, [name, start]] of row.phases.entries()) {
        const end = row.phases[index + 1]?.[1] ?? Infinity;
        const mine = (longTasks ?? []).filter(([at]) => at >= start && at < end).map(([, length]) => length);
        row.longest[name] = mine.length ? Math.max(...mine) : 0;
    }
    row.longestAll = Math.max(0, ...Object.values(row.longest));
    if (tab.freezes.length) row.notes.push(`page unanswering: ${[...new Set(tab.freezes)].slice(0, 3).join('; ')}`);
    if (tab.errors.length) row.notes.push(`page errors: ${tab.errors.slice(0, 3).join(' | ')}`);
    return row;
}

// The size of the file the page wrote its zip into, when it was given one
// from the origin's private storage; the file is removed.
function savedFile(tab) {
    return answer(tab, async () => {
        if (!window.pageBenchSaved) return null;
        const root = await navigator.storage.getDirectory();
        const size = (await (await root.getFileHandle(window.pageBenchSaved)).getFile()).size;
        await root.removeEntry(window.pageBenchSaved);
        return size;
    }, undefined, MINUTE);
}

// Presses "Download all" and follows it to its end: a download done on
// disk, the page saying it is done without one (a zip written to a file
// the page asked for), a message of the page's, or nothing within limit ms.
async function zipEnd(bench, tab, limit) {
    const before = await until(tab, 'the page before the zip', limit, () => {
        const button = document.querySelector('#download-all');
        return { offered: button !== null && !button.disabled, text: document.querySelector('#status')?.textContent };
    });
    if (!before.offered) return `not offered ("${before.text}")`;
    const pressed = Date.now();
    await inTab(tab, tab.page.click('#download-all'), 30_000, 'pressing Download all');
    const after = (at) => seconds(at - pressed);
    let working = false;
    let endedAt = null;
    for (;;) {
        if (tab.crashed) throw new Crashed(tab.crashed);
        const mine = [...bench.downloads.entries()].filter(([, download]) => download.began >= pressed);
        const ended = mine.find(([, download]) => download.state !== 'inProgress');
        if (ended) {
            const [guid, download] = ended;
            const file = join(downloads, guid);
            const bytes = existsSync(file) ? statSync(file).size : download.bytes;
            rmSync(file, { force: true });
            if (download.state !== 'completed') return `download ${download.state} after ${after(download.ended)}`;
            const { text } = await statusNow(tab).catch(() => ({ text: '' }));
            return `done in ${after(download.ended)}, ${bytes} bytes${text ? ` ("${text}")` : ''}`;
        }
        let status = null;
        try {
            status = await statusNow(tab);
        } catch (error) {
            if (!(error instanceof TimedOut)) throw error;
            tab.freezes.push('no answer for 10 s while zipping');
        }
        const now = Date.now();
        if (status?.state === 'working') {
            working = true;
            endedAt = null;
        } else if (status && (working || status.text !== before.text)) {
            // The zip has ended, or never began, and the page says why.
            endedAt ??= now;
            if (mine.length === 0 && status.state !== 'done') return `message after ${after(endedAt)}: "${status.text}"`;
            const saved = mine.length === 0 && status.state === 'done' && await savedFile(tab);
            if (saved) return `done in ${after(endedAt)}, ${saved} bytes written to the file picked ("${status.text}")`;
            if (mine.length === 0 && now - endedAt > 30_000) {
                return `ended in ${after(endedAt)} with no download: "${status.text}"`;
            }
        } else if (status && mine.length === 0 && now - pressed > MINUTE) {
            return `no zip begun a minute after the press; status still "${status.text}"`;
        }
        if (now - pressed > limit) {
            const progress = mine.length ? `, ${mine[0][1].bytes} bytes downloaded` : '';
            return `no end within ${seconds(limit)}${progress}; status: "${status?.text ?? '?'}"`;
        }
        await sleep(250);
    }
}

// ---------------------------------------------------------------- the run

function tableOf(rows, memoryLine, chromium, took) {
    const cell = (text) => String(text ?? '—').replaceAll('|', '\\|').replaceAll('\n', ' ');
    const versions = [...new Set(rows.map((row) => row.version).filter(Boolean))];
    if (versions.length === 0) versions.push(pageVersion());
    const lines = [
        '# Page benchmark',
        '',
        `Page ${basename(pagePath)} (${versions.length === 1 ? versions[0] : `${versions.length} builds, below`}) ` +
        `in ${chromium}, headless, 1280 × 900; ` +
        `run on ${new Date(benchStarted).toISOString().slice(0, 16)}Z, ${seconds(took)} in all; ` +
        `${availableParallelism()} CPUs seen, ${Math.round(totalmem() / 1e9)} GB of memory, load average ` +
        `${loadAtStart.toFixed(1)} at the start and ${loadavg()[0].toFixed(1)} at the end.`,
        '',
        'First card: from the file chosen to the first card drawn, by the page\'s own clock ' +
        '(window.cratewiseFigures). Longest task: the longest main-thread task (PerformanceObserver "longtask") ' +
        'while loading, scrolling, filtering and zipping. Scroll: five screens down, then a jump to the end, ' +
        'each until the cards in view are drawn. Filter: from the last key typed ("7 generated") to the count of ' +
        'matches, the page\'s 200 ms wait for the typing to stop included. Tab: resident memory (VmRSS; the peak ' +
        'from VmHWM and samples every 200 ms) of the tab\'s renderer process, which runs the page and its worker. ' +
        'JS heap: the page\'s main-thread heap once loaded (Performance.getMetrics). Browser peak: resident memory ' +
        'of Chromium\'s browser process, which holds the zip\'s blob and writes the download, sampled while the ' +
        'input ran. Long tasks are 50 ms or more: "< 50 ms" is none.',
        '',
        '| input | size | puzzles | first card | longest task | scroll | filter | tab peak | tab after load | ' +
        'JS heap | browser peak | zip |',
        '|---|---:|---:|---:|---:|---|---|---:|---:|---:|---:|---|',
    ];
    for (const row of rows) {
        lines.push(`| ${[row.label, sizeText(row.size), row.puzzles?.toLocaleString('en-US'), ms(row.firstCard),
                         longest(row.longestAll), row.scroll, row.filter, mb(row.tabPeak), mb(row.afterLoad),
                         mb(row.heap), mb(row.browserPeak), row.crash ?? row.zip].map(cell).join(' | ')} |`);
    }
    lines.push('', 'Longest main-thread task in each step:', '', '| input | load | scroll | filter | zip |',
               '|---|---:|---:|---:|---:|');
    for (const row of rows) {
        lines.push(`| ${[row.label, ...['load', 'scroll', 'filter', 'zip'].map((name) => longest(row.longest[name]))]
            .map(cell).join(' | ')} |`);
    }
    if (memoryLine) lines.push('', memoryLine);
    if (versions.length > 1) {
        lines.push('', 'The page was rebuilt while the run went on; the rows measured each build as follows:', '');
        for (const version of versions) {
            lines.push(`- ${version}: ${rows.filter((row) => row.version === version).map((row) => row.label).join('; ')}`);
        }
    }
    const notes = rows.filter((row) => row.notes.length || row.crash);
    if (notes.length) {
        lines.push('', 'Notes:', '');
        for (const row of notes) lines.push(`- ${row.label}: ${[row.crash, ...row.notes].filter(Boolean).join('; ')}`);
    }
    return `${lines.join('\n')}\n`;
}

const wanted = (key) => !only || only.has(key);

// The browser of the run, started again when it ends.
let bench = null;

async function main() {
    mkdirSync(downloads, { recursive: true });
    const rows = [];
    let memoryLine = null;
    bench = await launch();
    const chromium = await bench.browser.version();
    const runOut = setTimeout(() => {
        console.error(`the run passed ${seconds(runLimit)}: stopping with the rows measured so far`);
        finish(rows, memoryLine, chromium).finally(() => process.exit(1));
    }, runLimit);
    runOut.unref();

    const inputs = INPUTS.filter((input) => wanted(input.key) || (input.keepTab && wanted('memory')));
    for (const input of inputs) {
        if (bench.gone) bench = await launch();
        console.error(`measuring ${input.label}`);
        const measuredBefore = rows.length;
        try {
            memoryLine = await measureInput(input, rows) ?? memoryLine;
        } catch (error) {
            // Whatever went wrong outside the steps is this input's figure;
            // the next input starts in a new browser.
            const path = input.path ?? join(scratch, input.name);
            rows.push({ label: input.label, notes: [`not measured: ${error.message}`], phases: [], longest: {},
                        size: existsSync(path) ? statSync(path).size : 0 });
            await closeBrowser(bench);
            bench.gone = true;
        }
        for (const done of rows.slice(measuredBefore)) {
            console.error(`  ${done.label}: first card ${ms(done.firstCard)}, longest task ${longest(done.longestAll)}, ` +
                          `tab peak ${mb(done.tabPeak)}, zip ${done.crash ?? done.zip ?? '—'}`);
        }
    }
    if (!bench.gone) await closeBrowser(bench);
    clearTimeout(runOut);
    await finish(rows, memoryLine, chromium);
}

// One input's rows: its own, and after the 90 MB set the memory rows, whose
// comparison it answers.
async function measureInput(input, rows) {
    const tab = await openTab(bench, { served: input.picker === 'file', picker: input.picker });
    if (input.workerEach) {
        rows.push(await workerEach(tab, input));
        await closeTab(bench, tab);
        return null;
    }
    const row = await measure(bench, tab, input, { steps: input.steps });
    if (wanted(input.key)) rows.push(row);
    if (!input.keepTab || !wanted('memory')) {
        await closeTab(bench, tab);
        return null;
    }
    // The small set in the tab that read and zipped the large one, then in
    // a fresh tab: what the first keeps is the difference.
    const afterLarge = row.crash
        ? null
        : await measure(bench, tab, { ...SMALL_SET, label: 'the 16 KB set, in the tab of the 90 MB set and its zip' },
                        { steps: 'load', freshTab: false, later: MEMORY_LATER });
    if (afterLarge) rows.push(afterLarge);
    await closeTab(bench, tab);
    if (bench.gone) bench = await launch();
    const freshTab = await openTab(bench);
    const fresh = await measure(bench, freshTab, { ...SMALL_SET, label: 'the 16 KB set, in a fresh tab' },
                                { steps: 'load', later: MEMORY_LATER });
    rows.push(fresh);
    await closeTab(bench, freshTab);
    return memoryVerdict(afterLarge, fresh);
}

// The other way to hold many sets: a worker of the page's own for each set,
// with its own library module, as the page had a worker a collection. The
// workers are started from the page's worker script in its tab, each given
// one file, and the tab's memory is read once all have answered with their
// layout.
async function workerEach(tab, input) {
    const row = { label: input.label, notes: [], phases: [], longest: {}, version: tab.version };
    const files = folderFiles(inputPath(input));
    row.size = filesSize(files);
    bench.sampler.reset();
    const before = await memoryNow(tab);
    await answer(tab, () => {
        const field = document.createElement('input');
        field.type = 'file';
        field.multiple = true;
        field.id = 'bench-files';
        document.body.append(field);
    });
    const field = await tab.page.$('#bench-files');
    await inTab(tab, field.uploadFile(...files), MINUTE, 'choosing the files');
    const started = Date.now();
    const answered = await answer(tab, () => new Promise((done) => {
        const url = URL.createObjectURL(new Blob([document.getElementById('worker-source').textContent],
                                                 { type: 'text/javascript' }));
        const chosen = [...document.getElementById('bench-files').files];
        window.benchWorkers = [];
        let left = chosen.length;
        let puzzles = 0;
        let failed = 0;
        let firstError = null;
        chosen.forEach((source, id) => {
            const worker = new Worker(url);
            window.benchWorkers.push(worker);
            worker.onmessage = ({ data }) => {
                if (data.type !== 'layout' && data.type !== 'error') return;
                if (data.type === 'layout') puzzles += data.sets[0].count;
                else {
                    ++failed;
                    firstError ??= data.message;
                }
                if (--left === 0) done({ puzzles, failed, firstError });
            };
            worker.postMessage({ type: 'load', id, sources: [{ source, inputName: source.name }], extension: null });
        });
    }), undefined, limitOf(input));
    row.puzzles = answered.puzzles;
    row.firstCard = undefined;
    await sleep(2000);
    const after = await memoryNow(tab);
    row.afterLoad = after.rss;
    row.heap = after.heap;
    row.tabPeak = Math.max(bench.sampler.tabPeak, after.hwm);
    row.browserPeak = bench.sampler.browserPeak;
    row.notes.push(`${files.length} workers, all loaded in ${seconds(Date.now() - started)}` +
                   `${answered.failed ? `, ${answered.failed} failed ("${answered.firstError}")` : ''}; the tab took ` +
                   `${megabytes(after.rss - before.rss)} more than before the workers`);
    row.longestAll = 0;
    await answer(tab, () => window.benchWorkers.forEach((worker) => worker.terminate()));
    return row;
}

const limitOf = (input) => input.limits.load;

// The memory the tab of the large set keeps over a fresh tab, at each
// time it was looked at after the small set's load.
function memoryVerdict(afterLarge, fresh) {
    if (!afterLarge?.afterLoad || !fresh?.afterLoad) return 'Memory after the 16 KB set: not measured (a tab crashed).';
    const times = [[2000, afterLarge.afterLoad, fresh.afterLoad],
                   ...afterLarge.later.map(([at, rss], i) => [at, rss, fresh.later[i]?.[1]])]
        .filter(([, , rss]) => rss);
    const said = times.map(([at, same, other]) => {
        const more = same - other;
        return `${at / 1000} s after the load ${megabytes(same)} against ${megabytes(other)}, ` +
               `${more >= 0 ? `${megabytes(more)} more` : `${megabytes(-more)} less`} (within ${megabytes(memorySlack)}: ` +
               `${more <= memorySlack ? 'yes' : 'NO'})`;
    });
    return `Memory after the 16 KB set, in the tab that read and zipped the 90 MB set against a fresh tab: ` +
           `${said.join('; ')}.`;
}

async function finish(rows, memoryLine, chromium) {
    const table = tableOf(rows, memoryLine, chromium, Date.now() - benchStarted);
    process.stdout.write(table);
    mkdirSync(resolve(tableFile, '..'), { recursive: true });
    writeFileSync(tableFile, table);
    console.error(`table written to ${tableFile}`);
    rmSync(downloads, { recursive: true, force: true });
    if (!keep) {
        for (const input of [...INPUTS, SMALL_SET]) {
            if (input.path) continue;
            rmSync(join(scratch, input.name), { force: true, recursive: true });
            rmSync(join(scratch, `${input.name}.size`), { force: true });
        }
        if (existsSync(scratch) && readdirSync(scratch).length === 0) rmSync(scratch, { recursive: true });
    }
}

await main();
