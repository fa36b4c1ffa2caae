// SPDX-License-Identifier: MIT
// The page: choosing, dropping or pasting a collection, the cards of its
// puzzles drawn only as they scroll into view, and the downloads. What the
// files are (groups, header, lines, names, bytes) and what the puzzles say
// and their maps are (titles, authors, grids, sizes, variants, problems,
// identities) comes from the library in the worker.
'use strict';

/* global drawMap, drawRaster, mapColumns, openPuzzle, problemBadges, markSolvedCard, markSolvedCards, linkedLevel */

const $ = (id) => document.getElementById(id);
const view = {
    file: $('collection-file'),
    extension: $('extension'),
    suggestion: $('extension-suggestion'),
    useHsb: $('use-hsb'),
    grid: $('grid-shape'),
    pasteText: $('paste-text'),
    pasteSplit: $('paste-split'),
    filter: $('filter'),
    goTo: $('go-to'),
    goToNumber: $('go-to-number'),
    goToButton: $('go-to-button'),
    status: $('status'),
    progress: $('progress'),
    downloadAll: $('download-all'),
    cancelZip: $('cancel-zip'),
    summary: $('summary'),
    notice: $('notice'),
    headerSection: $('set-header-section'),
    header: $('set-header'),
    puzzlesSection: $('puzzles-section'),
    puzzles: $('puzzles'),
    printSheet: $('print-sheet'),
};

const CARD_CACHE_LIMIT = 400;
const ROWS_AHEAD = 2;

// Each collection is read by a worker of its own, with a library module of
// its own: the one before is ended, and all the memory it took with it.
const workerUrl = URL.createObjectURL(new Blob([$('worker-source').textContent], { type: 'text/javascript' }));
let worker = null;
// How many workers were started, for whoever tests the page.
window.cratewiseWorkers = 0;

function startWorker() {
    if (worker) worker.terminate();
    worker = new Worker(workerUrl);
    worker.onmessage = receive;
    ++window.cratewiseWorkers;
}

// Figures for whoever measures the page: the worker's timings of the last
// load and zip, and when the first cards were drawn.
window.cratewiseFigures = {};

let requestId = 0;
// The collection shown now; null before the first and after a failure.
let set = null;

function setStatus(state, text) {
    view.status.dataset.state = state;
    view.status.textContent = text;
}

function showProgress(fraction) {
    if (fraction === null) {
        view.progress.hidden = true;
        return;
    }
    view.progress.hidden = false;
    view.progress.value = fraction;
}

// "812 bytes", "3.4 KB", "88.7 MB", "5369 MB": a size read at a glance.
function sizeText(bytes) {
    if (bytes < 1000) return `${bytes} ${bytes === 1 ? 'byte' : 'bytes'}`;
    if (bytes < 1e6) return `${(bytes / 1e3).toFixed(1)} KB`;
    return `${(bytes / 1e6).toFixed(bytes < 1e7 ? 1 : 0)} MB`;
}

// The extension as typed, which the library takes as the tool does (one
// leading dot dropped); null for an empty field, the library's default.
function chosenExtension() {
    const typed = view.extension.value;
    return typed === '' ? null : typed;
}

// The longest name of a file, in bytes, that Linux and most file systems
// take: the zip's own name is held to it as the files' names are.
const LONGEST_NAME = 255;

function nameBytes(name) {
    return new TextEncoder().encode(name).length;
}

// Whether the files are named with hsb, as the library names them.
function hsbChosen() {
    return set !== null && set.splits && set.nameLength > 0 && fileName(0).toLowerCase().endsWith('.hsb');
}

// "auto" draws each puzzle as the library reads its variant: hexagons for
// Hexoban (its "Game:" line or its map's layout says so), squares for the
// others.
function drawsHexagons(text) {
    if (view.grid.value !== 'auto') return view.grid.value === 'hex';
    return text.hex;
}

// A set whose every puzzle is Hexoban, with files that would not be hsb,
// is offered hsb; the extension changes only when the offer is taken.
function showSuggestion() {
    view.suggestion.hidden = !(set && !set.loading && set.splits && set.hexoban && !set.refused && !hsbChosen());
}

// What the page says of an extension whose names the library refuses.
function refusal(typed) {
    return `The extension '${typed}' cannot be part of a file name: the files' names would hold a '/', ` +
           'a \\ or a NUL character, or be longer than 255 bytes.';
}

function fileName(k) {
    if (!set.splits) return '';
    const at = k * set.nameStride;
    return new TextDecoder().decode(set.names.subarray(at, at + set.nameLength));
}

function clearView() {
    set = null;
    wanted.clear();
    mapsWanted.clear();
    asked.clear();
    view.downloadAll.disabled = true;
    view.cancelZip.hidden = true;
    view.filter.disabled = true;
    view.goToNumber.disabled = true;
    view.goToButton.disabled = true;
    view.filter.value = '';
    view.summary.textContent = '';
    view.headerSection.hidden = true;
    view.puzzlesSection.hidden = true;
    view.puzzles.replaceChildren();
    view.puzzles.style.height = '0px';
    view.suggestion.hidden = true;
}

// A file in UTF-16, or one mostly of bytes that are not text, is split as
// the tool splits it, byte for byte; the notice says why its cards look odd.
const SNIFFED_BYTES = 64 * 1024;

async function noticeOddBytes(id, source) {
    const bytes = new Uint8Array(await source.slice(0, SNIFFED_BYTES).arrayBuffer());
    if (!set || set.id !== id) return;
    const bom = bytes.length >= 2 && ((bytes[0] === 0xff && bytes[1] === 0xfe) || (bytes[0] === 0xfe && bytes[1] === 0xff));
    let control = 0;
    for (const b of bytes) {
        if ((b < 0x20 && b !== 0x09 && b !== 0x0a && b !== 0x0d) || b === 0x7f) ++control;
    }
    const what = bom ? 'UTF-16 text' : control > bytes.length * 0.3 ? 'binary data, not text' : null;
    if (what === null) return;
    const looks = bom ? 'titles show with gaps' : 'its cards may show little that makes sense';
    view.notice.textContent = `This file looks like ${what}: it is split byte for byte as the ` +
                              `cratewise tool splits it, so ${looks}.`;
}

function loadCollection(source, inputName) {
    const id = ++requestId;
    clearView();
    view.notice.textContent = '';
    showProgress(null);
    window.cratewiseFigures = { chosenAt: performance.now() };
    // The tool stops at an empty file before anything else.
    if (source.size === 0) {
        setStatus('done', `zero-length file (${inputName})`);
        return;
    }
    setStatus('working', `Reading ${inputName} (${sizeText(source.size)})…`);
    const extension = chosenExtension();
    // refused: what is wrong with the extension typed, while it cannot be
    // used; zip: the zip under way, with the extension it is made for.
    // filtering: the query the worker is asked for, until it answers.
    set = { id, source, inputName, extension, loading: true, refused: null, zip: null, filtering: null };
    startWorker();
    worker.postMessage({ type: 'load', id, source, inputName, extension });
    noticeOddBytes(id, source);
}

function showLayout(message) {
    Object.assign(set, {
        loading: false,
        size: message.size,
        splits: message.splits,
        otherFormat: message.otherFormat,
        header: message.header,
        count: message.count,
        hexoban: message.hexoban,
        cache: new Map(),
        printTexts: new Map(),
        shown: null,
    });
    setNames(message);
    Object.assign(window.cratewiseFigures, message.timings, { layoutAt: performance.now() });
    showProgress(null);
    showSetStatus();
    showSuggestion();
    if (set.count !== 0) {
        view.filter.disabled = false;
        view.goToNumber.disabled = false;
        view.goToButton.disabled = false;
        view.goToNumber.max = String(set.count);
        showHeader();
        showPuzzles(null);
    }
    // The extension changed while the collection was read.
    if (chosenExtension() !== set.extension) rename();
    // A level that came in a link opens ready to play.
    if (set.openFirst && set.count === 1) openCard(0);
}

// What the tool says of this collection, or what is wrong with the
// extension typed; a zip is offered when the set gives files and every
// name, the zip's too, is short enough to be made. All the files' names
// have the same length, the library's nameLength in bytes. While a zip is
// made its progress has the status line, and the line is set when it ends.
function showSetStatus() {
    const name = set.inputName;
    set.filesFit = set.splits && set.refused === null;
    const zipName = `${set.stem}.zip`;
    const zipFits = nameBytes(zipName) <= LONGEST_NAME;
    const tooLong = set.filesFit && !zipFits ? zipName : null;
    set.zipFits = set.splits && tooLong === null;
    showDownloadAll();
    if (set.zip) return;
    if (set.refused) {
        // A zip stopped by the change of extension is told of with the refusal.
        setStatus('error', set.cancelNote ? `${set.refused} ${set.cancelNote}` : set.refused);
    } else if (set.otherFormat) {
        setStatus('error', `${name} looks like ${set.otherFormat}; cratewise reads text collections.`);
    } else if (set.count === 0) {
        setStatus('done', `No puzzles found in '${name}'.`);
    } else if (!set.splits) {
        setStatus('done', `Only one puzzle found in '${name}'.`);
    } else if (tooLong !== null) {
        setStatus('error', `File name too long: ${tooLong} (${nameBytes(tooLong)} bytes, ` +
                           `more than the ${LONGEST_NAME} a file's name can have).`);
    } else {
        setStatus('done', `${name} ${set.count} puzzles.`);
    }
}

// "Download all" is offered for one zip at a time, of files whose names
// can be made.
function showDownloadAll() {
    view.downloadAll.disabled = !set || set.loading || !set.zipFits || set.refused !== null || set.zip !== null;
}

// A card's own file is offered as the zip's are: not while the extension
// typed cannot be used.
function filesOffered() {
    return set.filesFit && set.refused === null;
}

// The names the library gives for the extension, or its refusal of it: a
// "/" or "\" would make a folder of part of each name (in the zip too:
// some unzippers take "\" for one), a NUL would end it, and a name past 255
// bytes is one no file system takes. The message quotes the field.
function setNames(message) {
    set.refused = message.safe ? null : refusal(message.extension ?? '');
    if (message.safe) set.cancelNote = null;
    set.names = message.names;
    set.nameLength = message.nameLength;
    set.nameStride = message.nameStride;
    set.stem = message.stem;
    set.zipSize = message.zipSize;
}

function showHeader() {
    view.headerSection.hidden = false;
    if (set.header === null) {
        view.header.textContent = set.splits ? 'This set has no header.' : 'A single puzzle has no header.';
        return;
    }
    view.header.textContent = set.header.join('\n');
}

// The virtual grid: cards of a fixed size, only those near the view exist.
// Browsers cap an element's height (Chromium near 33 million pixels), which
// a few hundred thousand cards pass; a taller grid is then drawn in a box
// of at most MAX_GRID_HEIGHT, its scroll position mapped onto the whole.
const MAX_GRID_HEIGHT = 10_000_000;
const grid = { columns: 1, rowHeight: 1, columnWidth: 1, fullHeight: 0, height: 0, shift: 0, cards: new Map() };

function shownCount() {
    return set.shown ? set.shown.length : set.count;
}

function puzzleAt(position) {
    return set.shown ? set.shown[position] : position;
}

function showPuzzles(matches) {
    set.shown = matches;
    askPrintTexts();
    for (const card of grid.cards.values()) card.remove();
    grid.cards.clear();
    view.puzzlesSection.hidden = false;
    view.summary.textContent = matches
        ? `${matches.length} of ${set.count} puzzles match.`
        : `${set.count} ${set.count === 1 ? 'puzzle' : 'puzzles'}, ${sizeText(set.size)}.`;
    layoutGrid();
}

function layoutGrid() {
    if (!set || set.loading || set.count === 0) return;
    const style = getComputedStyle(document.documentElement);
    const narrowest = parseFloat(style.getPropertyValue('--card-width'));
    const height = parseFloat(style.getPropertyValue('--card-height'));
    const gap = parseFloat(style.getPropertyValue('--gap'));
    // As many columns as cards of the narrowest width fit, widened to fill
    // the row; on a screen narrower than one card, the card narrows to it.
    const room = view.puzzles.clientWidth;
    grid.columns = Math.max(1, Math.floor((room + gap) / (narrowest + gap)));
    const width = Math.max(1, Math.min(room, Math.floor((room + gap) / grid.columns - gap)));
    view.puzzles.style.setProperty('--card-width', `${width}px`);
    grid.columnWidth = width + gap;
    grid.rowHeight = height + gap;
    const rows = Math.ceil(shownCount() / grid.columns);
    grid.fullHeight = Math.max(0, rows * grid.rowHeight - gap);
    grid.height = Math.min(grid.fullHeight, MAX_GRID_HEIGHT);
    view.puzzles.style.height = `${grid.height}px`;
    for (const card of grid.cards.values()) card.remove();
    grid.cards.clear();
    renderVisible();
}

function renderVisible() {
    if (!set || set.loading || set.count === 0) return;
    const shown = -view.puzzles.getBoundingClientRect().top;  // of the box, above the window's top
    // Where the window's top falls in the whole grid, and how far the
    // cards are moved up to be drawn there.
    let top = shown;
    if (grid.fullHeight > grid.height) {
        const range = Math.max(1, grid.height - window.innerHeight);
        const fraction = Math.min(1, Math.max(0, shown / range));
        top = shown + fraction * (grid.fullHeight - grid.height);
    }
    grid.shift = top - shown;
    const firstRow = Math.max(0, Math.floor(top / grid.rowHeight) - ROWS_AHEAD);
    const lastRow = Math.floor((top + window.innerHeight) / grid.rowHeight) + ROWS_AHEAD;
    const first = firstRow * grid.columns;
    const last = Math.min(shownCount(), (lastRow + 1) * grid.columns);
    for (const [position, card] of grid.cards) {
        if ((position < first || position >= last) && !card.contains(document.activeElement)) {
            card.remove();
            grid.cards.delete(position);
        }
    }
    // Cards stay in the document in their order, so Tab follows the grid.
    let next = null;
    for (let position = last - 1; position >= first; --position) {
        let card = grid.cards.get(position);
        if (!card) {
            card = makeCard(position);
            grid.cards.set(position, card);
            view.puzzles.insertBefore(card, next);
        }
        next = card;
    }
    for (const [position, card] of grid.cards) {
        card.style.top = `${Math.floor(position / grid.columns) * grid.rowHeight - grid.shift}px`;
    }
}

function makeCard(position) {
    const k = puzzleAt(position);
    const card = cardFrame(k, 'puzzle');
    card.dataset.puzzle = String(k + 1);
    const name = fileName(k);
    if (name) card.dataset.fileName = name;
    card.style.left = `${(position % grid.columns) * grid.columnWidth}px`;
    fillCard(card, k);
    return card;
}

// A card with its heading, the number and the file name; its heading's id
// begins with idPrefix.
function cardFrame(k, idPrefix) {
    const card = document.createElement('article');
    card.className = 'card';
    card.setAttribute('aria-labelledby', `${idPrefix}-${k + 1}-heading`);
    const heading = document.createElement('h3');
    heading.id = `${idPrefix}-${k + 1}-heading`;
    const number = document.createElement('span');
    number.className = 'number';
    number.textContent = `Puzzle ${k + 1}`;
    heading.append(number);
    const name = fileName(k);
    if (name) heading.append(fileNameLine(name));
    card.append(heading);
    return card;
}

// A file name too long for its card is cut in its middle, so that its end,
// the puzzle's number and the extension, stays in sight: CSS cuts only the
// end of a text, so the name is set as two parts, a start that gives way
// and an end that gives way only when nothing is left of the start.
function fileNameLine(name) {
    const file = document.createElement('span');
    file.className = 'file-name';
    file.title = name;
    const endAt = name.startsWith(`${set.stem}_`) ? set.stem.length : Math.max(0, name.length - 12);
    for (const [part, text] of [['start', name.slice(0, endAt)], ['end', name.slice(endAt)]]) {
        const span = document.createElement('span');
        span.className = part;
        span.textContent = text;
        file.append(span);
    }
    return file;
}

// What a card shows comes from the worker, which holds the input: the cards
// of one scroll ask for theirs in one message. Each answer holds the lines
// above and below the map, with the blank lines at either end left out, the
// map rows and the map's width, height and boxes.
const wanted = new Map();  // puzzle index -> callbacks waiting for its text
const asked = new Set();  // indices asked for and not yet answered
let askScheduled = false;

function puzzleText(k) {
    const cached = set.cache.get(k) ?? set.printTexts.get(k);
    if (cached) return Promise.resolve(cached);
    return new Promise((resolve) => {
        if (!wanted.has(k)) wanted.set(k, []);
        wanted.get(k).push(resolve);
        if (askScheduled) return;
        askScheduled = true;
        queueMicrotask(() => {
            askScheduled = false;
            const puzzles = Uint32Array.from([...wanted.keys()].filter((k) => !asked.has(k)));
            for (const k of puzzles) asked.add(k);
            if (set && puzzles.length > 0) worker.postMessage({ type: 'texts', id: set.id, puzzles });
        });
    });
}

function receiveTexts(message) {
    if (message.print) {
        message.puzzles.forEach((k, i) => set.printTexts.set(k, message.cards[i]));
        if (printing) preparePrint();
        return;
    }
    message.puzzles.forEach((k, i) => {
        const text = message.cards[i];
        if (set.cache.size >= CARD_CACHE_LIMIT) set.cache.delete(set.cache.keys().next().value);
        set.cache.set(k, text);
        const callbacks = wanted.get(k) || [];
        wanted.delete(k);
        asked.delete(k);
        for (const resolve of callbacks) resolve(text);
    });
}

// On paper every puzzle shown is printed, not only the cards drawn now. A
// print is laid out as soon as beforeprint has run, with no time to ask the
// worker, so the texts of the first PRINT_LIMIT puzzles shown are asked for
// ahead, PRINT_ASK in a message, once the cards in view have asked for theirs.
const PRINT_LIMIT = 2000;
const PRINT_ASK = 500;
let printAskTimer = 0;

function askPrintTexts() {
    clearTimeout(printAskTimer);
    printAskTimer = setTimeout(() => {
        if (!set || set.loading || set.count === 0) return;
        // Only the texts of the puzzles shown are kept.
        const kept = new Map();
        const missing = [];
        for (let position = 0, last = Math.min(shownCount(), PRINT_LIMIT); position < last; ++position) {
            const k = puzzleAt(position);
            const text = set.printTexts.get(k);
            if (text) kept.set(k, text);
            else missing.push(k);
        }
        set.printTexts = kept;
        for (let at = 0; at < missing.length; at += PRINT_ASK) {
            const puzzles = Uint32Array.from(missing.slice(at, at + PRINT_ASK));
            worker.postMessage({ type: 'texts', id: set.id, puzzles, print: true });
        }
    }, 0);
}

// The sheet that is printed instead of the grid: a card for each puzzle
// shown, as far as PRINT_LIMIT, filled as its text has come. It is made
// again when more texts come while the page is printed, and emptied after.
let printing = false;

function preparePrint() {
    printing = true;
    const sheet = view.printSheet;
    sheet.replaceChildren();
    if (!set || set.loading || set.count === 0) return;
    const shown = shownCount();
    const printed = Math.min(shown, PRINT_LIMIT);
    if (printed < shown) {
        const note = document.createElement('p');
        note.className = 'print-note';
        note.textContent = `The first ${printed.toLocaleString('en-US')} of the ${shown.toLocaleString('en-US')} ` +
                           'puzzles shown are printed; the filter narrows them.';
        sheet.append(note);
    }
    for (let position = 0; position < printed; ++position) {
        const k = puzzleAt(position);
        const card = cardFrame(k, 'printed');
        const text = set.printTexts.get(k) ?? set.cache.get(k);
        if (text) fillCardWith(card, k, text, 'print');
        sheet.append(card);
    }
}

function endPrint() {
    printing = false;
    view.printSheet.replaceChildren();
}

window.addEventListener('beforeprint', () => {
    if (!printing) preparePrint();
});
window.addEventListener('afterprint', endPrint);
// Print media come without beforeprint where the print is only shown (in a
// print preview, or emulated).
window.matchMedia('print').addEventListener('change', (event) => {
    if (!event.matches) endPrint();
    else if (!printing) preparePrint();
});

// Cards are filled a few in each frame: a screen of maps at once, laid out
// and painted in one go, held the page for a third of a second.
const CARDS_PER_FRAME = 4;
const fillWaiting = [];

function fillTurn() {
    return new Promise((resolve) => {
        if (fillWaiting.length === 0) requestAnimationFrame(giveFillTurns);
        fillWaiting.push(resolve);
    });
}

function giveFillTurns() {
    for (const resolve of fillWaiting.splice(0, CARDS_PER_FRAME)) resolve();
    if (fillWaiting.length > 0) requestAnimationFrame(giveFillTurns);
}

async function fillCard(card, k) {
    const mine = set;
    const text = await puzzleText(k);
    await fillTurn();
    if (set !== mine || !card.isConnected) return;
    fillCardWith(card, k, text, 'screen');
    measureSoon(card);
}

// The card's title and author (the library's reading of its lines, which
// the opened card shows as they stand), its problems, map and facts; on
// screen, its buttons too. The map is drawn by the puzzle's own variant.
function fillCardWith(card, k, text, medium) {
    for (const [className, line] of [['title', text.title], ['author', text.author && `by ${text.author}`]]) {
        if (line === null) continue;
        const element = document.createElement('p');
        element.className = className;
        element.textContent = line;
        element.title = line;
        card.append(element);
    }
    const badges = document.createElement('ul');
    badges.className = 'problems';
    badges.setAttribute('aria-label', `Problems of puzzle ${k + 1}`);
    badges.append(...problemBadges(text.problems));
    card.append(badges);
    const hex = drawsHexagons(text);
    card.dataset.variant = text.variant;
    const picture = document.createElement('div');
    picture.className = 'picture';
    if (text.raster) {
        // A map over the worker's cell budget comes as one raster picture,
        // with a word of what it shows.
        const { raster } = text;
        picture.innerHTML = drawRaster(raster, hex, `Map of puzzle ${k + 1}`);
        picture.dataset.reduced = 'true';
        picture.style.position = 'relative';
        const note = document.createElement('p');
        note.className = 'map-size';
        const size = `${mapColumns(text.width, hex)} × ${text.height} map`;
        note.textContent = raster.shownWidth < text.width
            ? `${size}, its first ${mapColumns(raster.shownWidth, hex)} columns drawn`
            : raster.shownHeight < text.height ? `${size}, its first ${raster.shownHeight} rows drawn`
                : `${size}, drawn as one picture`;
        note.style.cssText = 'position:absolute;left:0;bottom:0;margin:0;padding:1px 6px;font-size:0.8rem;' +
                             'background:var(--card);color:var(--muted);border-radius:4px';
        picture.append(note);
    } else {
        picture.innerHTML = drawMap(text.rows, { width: text.width, height: text.height, hex }, `Map of puzzle ${k + 1}`);
    }
    card.append(picture);
    const facts = document.createElement('p');
    facts.className = 'facts';
    facts.textContent = `${mapColumns(text.width, hex)} × ${text.height}, ` +
                        `${text.boxes} ${text.boxes === 1 ? 'box' : 'boxes'}`;
    card.append(facts);
    markSolvedCard(card, text.identity);
    if (medium === 'print') return;
    const actions = document.createElement('div');
    actions.className = 'actions';
    actions.append(actionButton('open', 'Open', `Open puzzle ${k + 1}`, k));
    if (filesOffered()) {
        actions.append(actionButton('download', 'Download', `Download ${fileName(k)}`, k));
    }
    actions.append(actionButton('copy', 'Copy map', `Copy map of puzzle ${k + 1}`, k));
    card.append(actions);
}

// Cards filled since the last frame, measured together: reading a size
// lays the page out, and doing that once per card, between one card's
// changes and the next's, took a third of a second for a screen of cards.
const toMeasure = new Set();

function measureSoon(card) {
    if (toMeasure.size === 0) requestAnimationFrame(measureCards);
    toMeasure.add(card);
}

function measureCards() {
    const cards = [...toMeasure].filter((card) => card.isConnected);
    toMeasure.clear();
    // Every size is read first, in one layout, and only then is anything changed.
    const overflowing = cards.map((card) => ({
        card,
        // A text too long for its box scrolls, and is then reachable by keyboard.
        blocks: [...card.querySelectorAll('pre')].filter((block) => block.scrollHeight > block.clientHeight),
        // A name or title cut short takes the focus too, which shows it whole.
        lines: [...card.querySelectorAll('.file-name, .title')].filter((line) =>
            [line, ...line.children].some((part) => part.scrollWidth > part.clientWidth)),
    }));
    for (const { card, blocks, lines } of overflowing) {
        for (const block of blocks) {
            block.tabIndex = 0;
            block.setAttribute('role', 'region');
            block.setAttribute('aria-label', block.dataset.label);
        }
        for (const line of lines) line.tabIndex = 0;
        card.dataset.drawn = 'true';
    }
    if (cards.length > 0 && !window.cratewiseFigures.firstCardAt) window.cratewiseFigures.firstCardAt = performance.now();
}

function actionButton(action, text, label, k) {
    const button = document.createElement('button');
    button.type = 'button';
    button.dataset.action = action;
    button.dataset.index = String(k);
    button.textContent = text;
    button.setAttribute('aria-label', label);
    return button;
}

function saveBlob(blob, name) {
    const url = URL.createObjectURL(blob);
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60_000);
}

// One puzzle's file, its bytes as the library gives them.
function downloadPuzzle(k) {
    if (!filesOffered()) return;
    worker.postMessage({ type: 'file', id: set.id, puzzle: k });
}

// The rows of a map too large for its card to hold them, from the worker.
const mapsWanted = new Map();  // puzzle index -> callbacks waiting for its map

// The grid's rows and the map's rows as the text holds them.
function fullMap(k) {
    return new Promise((resolve) => {
        if (!mapsWanted.has(k)) {
            mapsWanted.set(k, []);
            worker.postMessage({ type: 'map', id: set.id, puzzle: k });
        }
        mapsWanted.get(k).push(resolve);
    });
}

async function copyMap(k) {
    const mine = set;
    // The text's own rows, "-" and "_" and all, not the grid's.
    const { text: rows } = await fullMap(k);
    if (set !== mine) return;
    const map = `${rows.join('\n')}\n`;
    try {
        await navigator.clipboard.writeText(map);
    } catch {
        const area = document.createElement('textarea');
        area.value = map;
        area.setAttribute('aria-hidden', 'true');
        document.body.append(area);
        area.select();
        document.execCommand('copy');
        area.remove();
    }
    view.notice.textContent = `The map of puzzle ${k + 1} was copied.`;
}

// A card opened large, to be read whole and played; when it closes, the
// focus goes back to what had it, or else to the card.
async function openCard(k, returnTo) {
    const mine = set;
    const before = returnTo ?? document.activeElement;
    const text = await puzzleText(k);
    if (set !== mine) return;
    const neighbourOf = (step) => {
        const position = (set.shown ? set.shown.indexOf(k) : k) + step;
        return position >= 0 && position < shownCount() ? puzzleAt(position) : null;
    };
    openPuzzle({
        solution: text.solution,
        levelText: () => wholeText(k),
        hasNeighbour: (step) => neighbourOf(step) !== null,
        neighbour: (step) => openCard(neighbourOf(step), before),
        replacing: returnTo !== undefined,
        onSolved: markSolvedCards,
        number: k + 1,
        fileName: fileName(k),
        text,
        hex: drawsHexagons(text),
        trioban: view.grid.value === 'auto' && text.variant === 'Trioban',
        fullRows: () => fullMap(k).then(({ rows }) => rows),
        returnFocus() {
            if (before && before !== document.body && before.isConnected) {
                before.focus();
                return;
            }
            const card = view.puzzles.querySelector(`[data-puzzle="${k + 1}"]`);
            if (!card) {
                goToPuzzle(k + 1);
                return;
            }
            card.tabIndex = -1;
            card.focus();
        },
    });
}

// A puzzle's text as it stands in the set, from the worker; asked by set
// and puzzle, as an answer for a set no longer shown never comes.
const wholeTextsWanted = new Map();
function wholeText(k) {
    const key = `${set.id}:${k}`;
    return new Promise((resolve) => {
        if (!wholeTextsWanted.has(key)) {
            wholeTextsWanted.set(key, []);
            worker.postMessage({ type: 'level-text', id: set.id, puzzle: k });
        }
        wholeTextsWanted.get(key).push(resolve);
    });
}

view.puzzles.addEventListener('click', (event) => {
    if (!set) return;
    const button = event.target.closest('button[data-action]');
    if (button) {
        const k = Number(button.dataset.index);
        if (button.dataset.action === 'download') downloadPuzzle(k);
        else if (button.dataset.action === 'open') openCard(k);
        else copyMap(k);
        return;
    }
    // A click on the card opens it, unless it ended a selection of its text.
    const card = event.target.closest('[data-puzzle]');
    if (card && window.getSelection().isCollapsed) openCard(Number(card.dataset.puzzle) - 1);
});

// Enter or Space on a card with the focus (one gone to, or clicked) opens it.
view.puzzles.addEventListener('keydown', (event) => {
    if (!set || (event.key !== 'Enter' && event.key !== ' ')) return;
    if (!event.target.matches('[data-puzzle], [data-puzzle] .title, [data-puzzle] .file-name')) return;
    event.preventDefault();
    openCard(Number(event.target.closest('[data-puzzle]').dataset.puzzle) - 1);
});

// Without a file to write to, the zip is kept as a Blob: past this many
// bytes Chromium's store of Blobs may give up, so a larger zip is not
// started. Written into a file the user picks, where the browser lets the
// page ask for one, a zip has no such limit; that is done for zips of more
// than PICK_A_FILE_FROM bytes, which would take long to hand over as a
// download.
const LARGEST_ZIP_BLOB = 2 ** 31;
const PICK_A_FILE_FROM = 256 << 20;

function zipTooLarge() {
    setStatus('error', `${set.stem}.zip (${sizeText(set.zipSize)}) is too large for this browser's memory: ` +
              'use the cratewise tool.');
}

// The file the zip is written into, or null for a download; undefined when
// the user closed the picker.
async function zipTarget() {
    if (set.zipSize <= PICK_A_FILE_FROM || typeof window.showSaveFilePicker !== 'function') return null;
    try {
        return await window.showSaveFilePicker({
            suggestedName: `${set.stem}.zip`,
            types: [{ description: 'Zip archive', accept: { 'application/zip': ['.zip'] } }],
        });
    } catch (error) {
        return error && error.name === 'AbortError' ? undefined : null;
    }
}

// The zip under way is over, one way or another: "Download all" is offered
// again, as the set and the extension allow.
function zipEnded() {
    set.zip = null;
    showProgress(null);
    view.cancelZip.hidden = true;
    showDownloadAll();
}

// A zip is made for the extension it was asked with: a change of the
// extension cancels it (the worker may have finished it meanwhile). The
// reason is said when it ends; the Cancel button gives none.
function stopZip(reason) {
    const { zip } = set;
    if (!zip || zip.stopping !== null) return;
    zip.stopping = reason;
    if (zip.asked) worker.postMessage({ type: 'cancel-zip', id: set.id });
}

function zipCancelled(zip) {
    const cancelled = `${set.stem}.zip was cancelled${zip.stopping ? `: ${zip.stopping}` : ''}.`;
    // The refusal of the extension that stopped it may come after this.
    set.cancelNote = zip.stopping ? cancelled : null;
    if (set.refused) setStatus('error', `${set.refused} ${cancelled}`);
    else setStatus('ready', cancelled);
}

view.downloadAll.addEventListener('click', async () => {
    if (!set || view.downloadAll.disabled) return;
    const mine = set;
    const zip = { extension: set.extension, asked: false, stopping: null };
    set.zip = zip;
    set.cancelNote = null;
    showDownloadAll();
    const target = await zipTarget();
    if (set !== mine) return;
    if (zip.stopping) {
        zipEnded();
        zipCancelled(zip);
        return;
    }
    if (target === undefined) {
        zipEnded();
        setStatus('ready', `${set.stem}.zip was not saved.`);
        return;
    }
    if (!target && set.zipSize > LARGEST_ZIP_BLOB) {
        zipEnded();
        zipTooLarge();
        return;
    }
    setStatus('working', `Building ${set.stem}.zip…`);
    showProgress(0);
    view.cancelZip.hidden = false;
    window.cratewiseFigures.zipAskedAt = performance.now();
    zip.asked = true;
    worker.postMessage({ type: 'zip', id: set.id, target, extension: zip.extension });
});

view.cancelZip.addEventListener('click', () => {
    if (set && set.zip) stopZip('');
});

function receive(event) {
    const message = event.data;
    if (!set || message.id !== set.id) return;
    if (message.type === 'progress' && message.phase === 'filtering') {
        // A long filter shows its progress on the bar alone, the status as
        // it was; a zip under way keeps the bar.
        if (!set.zip && set.filtering !== null) showProgress(message.total > 0 ? message.done / message.total : 0);
    } else if (message.type === 'progress' && message.phase === 'zipping' && (!set.zip || set.zip.stopping !== null)) {
        // The last word of a zip that is being cancelled or has ended.
    } else if (message.type === 'progress') {
        const what = { reading: 'Reading', analysing: 'Finding the puzzles in', zipping: 'Zipping' }[message.phase];
        const subject = message.phase === 'zipping' ? `${set.stem}.zip` : set.inputName;
        setStatus('working', `${what} ${subject}…`);
        showProgress(message.total > 0 ? message.done / message.total : 0);
    } else if (message.type === 'layout') {
        showLayout(message);
    } else if (message.type === 'texts') {
        receiveTexts(message);
    } else if (message.type === 'map') {
        for (const resolve of mapsWanted.get(message.puzzle) || []) resolve(message);
        mapsWanted.delete(message.puzzle);
    } else if (message.type === 'file') {
        saveBlob(new Blob([message.bytes]), message.name);
    } else if (message.type === 'level-text') {
        const key = `${message.id}:${message.puzzle}`;
        for (const resolve of wholeTextsWanted.get(key) || []) resolve(message.text);
        wholeTextsWanted.delete(key);
    } else if (message.type === 'names') {
        // Names for an extension typed before the last one are passed over.
        if (message.extension !== set.extension) return;
        setNames(message);
        showSetStatus();
        showSuggestion();
        layoutGrid();
    } else if (message.type === 'filter') {
        // The answer to a query that has since changed is passed over.
        if (message.query !== set.filtering) return;
        set.filtering = null;
        if (!set.zip) showProgress(null);
        showPuzzles(message.matches);
    } else if (message.type === 'zip') {
        window.cratewiseFigures.zipMilliseconds = message.milliseconds;
        window.cratewiseFigures.zipDoneAt = performance.now();
        const zip = set.zip;
        zipEnded();
        const made = `${message.name}: ${message.files} files, ${sizeText(message.bytes)}`;
        if (zip && zip.stopping && !message.saved) {
            // Finished before the change of extension that cancels it came.
            zipCancelled(zip);
        } else if (zip && zip.stopping) {
            setStatus(set.refused ? 'error' : 'done', `${set.refused ? `${set.refused} ` : ''}${made}, saved, ` +
                      `its files named with the extension '${message.extension}' it was started with.`);
        } else {
            if (!message.saved) saveBlob(message.blob, message.name);
            setStatus('done', `${made}${message.saved ? ', saved' : ''}.`);
        }
    } else if (message.type === 'zip-cancelled') {
        const zip = set.zip ?? { stopping: null };
        zipEnded();
        zipCancelled(zip);
    } else if (message.type === 'error') {
        showProgress(null);
        if (message.request === 'zip') {
            zipEnded();
            if (message.tooLarge) zipTooLarge();
            else setStatus('error', `The zip could not be built: ${message.message}`);
            return;
        }
        if (message.request === 'file') {
            setStatus('error', `The file could not be made: ${message.message}`);
            return;
        }
        const name = set.inputName;
        const size = set.source.size;
        clearView();
        setStatus('error', message.tooLarge
            ? `'${name}' (${sizeText(size)}) is too large for this browser's memory: use the cratewise tool.`
            : `'${name}' could not be read: ${message.message}`);
    }
}

view.file.addEventListener('change', () => {
    const file = view.file.files[0];
    if (file) loadCollection(file, file.name);
});

// The extension typed, taken: the library names the files with it, or
// refuses it, and then the error is shown and no file offered until it is
// mended.
function rename() {
    if (!set || set.loading) return;
    const extension = chosenExtension();
    if (extension === set.extension) return;
    stopZip('the extension changed');
    set.extension = extension;
    worker.postMessage({ type: 'rename', id: set.id, extension });
}

let renameTimer = 0;
view.extension.addEventListener('input', () => {
    clearTimeout(renameTimer);
    renameTimer = setTimeout(rename, 150);
});

view.useHsb.addEventListener('click', () => {
    clearTimeout(renameTimer);
    view.extension.value = 'hsb';
    view.suggestion.hidden = true;
    view.extension.focus();
    rename();
});

view.grid.addEventListener('change', () => {
    if (set && !set.loading) layoutGrid();
});

let filterTimer = 0;
view.filter.addEventListener('input', () => {
    clearTimeout(filterTimer);
    filterTimer = setTimeout(() => {
        if (!set || set.loading) return;
        const query = view.filter.value.trim();
        set.filtering = query === '' ? null : query;
        if (query === '') {
            if (!set.zip) showProgress(null);
            showPuzzles(null);
        } else {
            worker.postMessage({ type: 'filter', id: set.id, query });
        }
    }, 200);
});

// The card of puzzle n (from 1) scrolled into view and given the focus; a
// puzzle the filter leaves out, or one the set does not have, is told of.
function goToPuzzle(n) {
    if (!set || set.loading || set.count === 0) return;
    if (!Number.isInteger(n) || n < 1 || n > set.count) {
        // An empty field, or one the browser could not read as a number,
        // gives an empty value.
        const typed = view.goToNumber.value.trim();
        view.notice.textContent = typed === ''
            ? `Type the number of a puzzle, from 1 to ${set.count}, to go to it.`
            : `There is no puzzle ${typed}: the puzzles are numbered 1 to ${set.count}.`;
        return;
    }
    const position = set.shown ? set.shown.indexOf(n - 1) : n - 1;
    if (position < 0) {
        view.notice.textContent = `Puzzle ${n} is not among the puzzles the filter shows.`;
        return;
    }
    // The row's place in the whole grid, and where the window must be for
    // renderVisible to draw it at the window's top (a grid taller than its
    // box is drawn shifted, by a share of the scroll).
    const target = Math.floor(position / grid.columns) * grid.rowHeight;
    let shown = target;
    if (grid.fullHeight > grid.height) {
        const range = Math.max(1, grid.height - window.innerHeight);
        shown = target / (1 + (grid.fullHeight - grid.height) / range);
    }
    const boxTop = view.puzzles.getBoundingClientRect().top + window.scrollY;
    window.scrollTo(0, boxTop + shown - 8);
    renderVisible();
    const card = grid.cards.get(position);
    if (!card) return;
    card.tabIndex = -1;
    card.focus({ preventScroll: true });
    view.notice.textContent = '';
}

view.goTo.addEventListener('submit', (event) => {
    event.preventDefault();
    goToPuzzle(Number(view.goToNumber.value));
});

function loadPasted(text) {
    loadCollection(new Blob([new TextEncoder().encode(text)]), 'pasted.txt');
}

view.pasteSplit.addEventListener('click', () => loadPasted(view.pasteText.value));

document.addEventListener('paste', (event) => {
    if (event.target.closest && event.target.closest('input, textarea')) return;
    const text = event.clipboardData && event.clipboardData.getData('text/plain');
    if (text) {
        event.preventDefault();
        loadPasted(text);
    }
});

document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dragging');
});
document.addEventListener('dragleave', (event) => {
    if (event.relatedTarget === null) document.body.classList.remove('dragging');
});
document.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dragging');
    const file = event.dataTransfer && event.dataTransfer.files[0];
    if (file) loadCollection(file, file.name);
});

let scrollPending = false;
window.addEventListener('scroll', () => {
    if (scrollPending) return;
    scrollPending = true;
    requestAnimationFrame(() => {
        scrollPending = false;
        renderVisible();
    });
}, { passive: true });
window.addEventListener('resize', () => layoutGrid());

// A link that holds a level opens the page on it.
function openLinked() {
    const level = linkedLevel(window.location.hash);
    if (level === null) return;
    loadCollection(new Blob([new TextEncoder().encode(level.text)]), level.name);
    if (set) set.openFirst = true;
}
window.addEventListener('hashchange', openLinked);
openLinked();
