// SPDX-License-Identifier: MIT
// The page: choosing, dropping or pasting a collection, the cards of its
// puzzles drawn only as they scroll into view, and the downloads. What the
// files are (groups, header, lines, names, bytes) and what the maps are
// (rows, size, boxes, layout) comes from the library in the worker.
'use strict';

/* global drawMap, mapColumns */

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
    status: $('status'),
    progress: $('progress'),
    downloadAll: $('download-all'),
    summary: $('summary'),
    notice: $('notice'),
    headerSection: $('set-header-section'),
    header: $('set-header'),
    puzzlesSection: $('puzzles-section'),
    puzzles: $('puzzles'),
};

const CARD_CACHE_LIMIT = 400;
const ROWS_AHEAD = 2;

const worker = new Worker(URL.createObjectURL(
    new Blob([$('worker-source').textContent], { type: 'text/javascript' })));

// Figures for whoever measures the page: the worker's timings of the last
// load and zip, and when the first cards were drawn.
window.cratewiseFigures = {};

let requestId = 0;
// The collection shown now; null before the first and after a failure.
let set = null;
// A collection held back by an extension that cannot be used, read once
// the extension is mended.
let held = null;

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

// The tool drops one leading dot of the extension it is given and keeps
// the rest as it is, spaces too: "." gives no extension, "..sok" gives
// ".sok". An empty field stands for the tool's default, xsb.
function chosenExtension() {
    const typed = view.extension.value;
    if (typed === '') return 'xsb';
    return typed.startsWith('.') ? typed.slice(1) : typed;
}

// The longest name of a file, in bytes, that Linux and most file systems
// take: the tool stops at a longer one ("File name too long").
const LONGEST_NAME = 255;

function nameBytes(name) {
    return new TextEncoder().encode(name).length;
}

function hsbChosen() {
    return chosenExtension().toLowerCase() === 'hsb';
}

// "auto" draws hexagons for Hexoban files and for a set whose maps the
// library finds in Hexoban's layout, whatever the extension.
function drawsHexagons() {
    if (view.grid.value !== 'auto') return view.grid.value === 'hex';
    return hsbChosen() || (set !== null && set.hexoban === true);
}

// A set in Hexoban's layout whose files would not be hsb is offered hsb;
// the extension changes only when the offer is taken.
function showSuggestion() {
    view.suggestion.hidden = !(set && !set.loading && set.splits && set.hexoban && !hsbChosen());
}

function fileName(k) {
    if (!set.splits) return '';
    const at = k * set.nameStride;
    return new TextDecoder().decode(set.names.subarray(at, at + set.nameLength));
}

function clearView() {
    set = null;
    wanted.clear();
    asked.clear();
    view.downloadAll.disabled = true;
    view.filter.disabled = true;
    view.filter.value = '';
    view.summary.textContent = '';
    view.headerSection.hidden = true;
    view.puzzlesSection.hidden = true;
    view.puzzles.replaceChildren();
    view.puzzles.style.height = '0px';
    view.suggestion.hidden = true;
}

function loadCollection(source, inputName) {
    const id = ++requestId;
    held = null;
    clearView();
    showProgress(null);
    window.cratewiseFigures = { chosenAt: performance.now() };
    // The tool stops at an empty file before anything else.
    if (source.size === 0) {
        setStatus('done', `zero-length file (${inputName})`);
        return;
    }
    const problem = extensionProblem();
    if (problem) {
        held = { source, inputName };
        setStatus('error', problem);
        return;
    }
    setStatus('working', `Reading ${inputName} (${sizeText(source.size)})…`);
    const extension = chosenExtension();
    set = { id, source, inputName, extension, loading: true };
    worker.postMessage({ type: 'load', id, source, inputName, extension });
}

function showLayout(message) {
    Object.assign(set, {
        loading: false,
        size: message.size,
        splits: message.splits,
        header: message.header,
        count: message.count,
        hexoban: message.hexoban,
        cache: new Map(),
        shown: null,
    });
    setNames(message);
    Object.assign(window.cratewiseFigures, message.timings, { layoutAt: performance.now() });
    showProgress(null);
    showSetStatus();
    showSuggestion();
    if (set.count !== 0) {
        view.filter.disabled = false;
        showHeader();
        showPuzzles(null);
    }
    // The extension changed while the collection was read.
    if (chosenExtension() !== set.extension) rename();
}

// What the tool says of this collection; a zip is offered when it writes
// files and every name, the zip's too, is short enough to be made. All the
// files' names have the same length, the library's nameLength in bytes.
function showSetStatus() {
    const name = set.inputName;
    set.filesFit = set.splits && set.nameLength <= LONGEST_NAME;
    const zipName = `${set.stem}.zip`;
    const zipFits = nameBytes(zipName) <= LONGEST_NAME;
    const tooLong = !set.splits ? null : !set.filesFit ? fileName(0) : !zipFits ? zipName : null;
    if (set.count === 0) {
        setStatus('done', `No puzzles found in '${name}'.`);
    } else if (!set.splits) {
        setStatus('done', `Only one puzzle found in '${name}'.`);
    } else if (tooLong !== null) {
        setStatus('error', `File name too long: ${tooLong} (${nameBytes(tooLong)} bytes, ` +
                           `more than the ${LONGEST_NAME} a file's name can have).`);
    } else {
        setStatus('done', `${name} ${set.count} puzzles.`);
    }
    view.downloadAll.disabled = !set.splits || tooLong !== null;
}

// A "/" or "\" in the extension would make a folder of part of each name
// (in the zip too: some unzippers take "\" for one), and a NUL would end
// it, so no such extension is used. The message quotes the field.
function extensionProblem() {
    const typed = view.extension.value;
    const found = /[/\\\0]/.exec(typed);
    if (!found) return null;
    const what = found[0] === '\0' ? 'a NUL character' : `'${found[0]}'`;
    return `The extension '${typed}' cannot be part of a file name: it holds ${what}.`;
}

function setNames(message) {
    set.names = message.names;
    set.nameLength = message.nameLength;
    set.nameStride = message.nameStride;
    set.stem = message.stem;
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
    const width = parseFloat(style.getPropertyValue('--card-width'));
    const height = parseFloat(style.getPropertyValue('--card-height'));
    const gap = parseFloat(style.getPropertyValue('--gap'));
    grid.columnWidth = width + gap;
    grid.rowHeight = height + gap;
    grid.columns = Math.max(1, Math.floor((view.puzzles.clientWidth + gap) / grid.columnWidth));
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
    const card = document.createElement('article');
    card.className = 'card';
    card.dataset.puzzle = String(k + 1);
    const name = fileName(k);
    if (name) card.dataset.fileName = name;
    card.style.left = `${(position % grid.columns) * grid.columnWidth}px`;
    card.setAttribute('aria-labelledby', `puzzle-${k + 1}-heading`);
    const heading = document.createElement('h3');
    heading.id = `puzzle-${k + 1}-heading`;
    const number = document.createElement('span');
    number.className = 'number';
    number.textContent = `Puzzle ${k + 1}`;
    heading.append(number);
    if (name) {
        const file = document.createElement('span');
        file.className = 'file-name';
        file.textContent = name;
        heading.append(file);
    }
    card.append(heading);
    fillCard(card, k);
    return card;
}

// What a card shows comes from the worker, which holds the input: the cards
// of one scroll ask for theirs in one message. Each answer holds the lines
// above and below the map, with the blank lines at either end left out, the
// map rows and the map's width, height and boxes.
const wanted = new Map();  // puzzle index -> callbacks waiting for its text
const asked = new Set();  // indices asked for and not yet answered
let askScheduled = false;

function puzzleText(k) {
    const cached = set.cache.get(k);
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

function textBlock(className, lines, label) {
    const block = document.createElement('pre');
    block.className = className;
    block.textContent = lines.join('\n');
    block.dataset.label = label;
    return block;
}

async function fillCard(card, k) {
    const mine = set;
    const text = await puzzleText(k);
    if (set !== mine || !card.isConnected) return;
    const { above, below } = text;
    if (above.length > 0) {
        const title = document.createElement('p');
        title.className = 'title';
        title.textContent = above[0];
        title.title = above[0];
        card.append(title);
        if (above.length > 1) card.append(textBlock('comments', above.slice(1), `Comments of puzzle ${k + 1}`));
    }
    const hex = drawsHexagons();
    const picture = document.createElement('div');
    picture.className = 'picture';
    picture.innerHTML = drawMap(text.rows, { width: text.width, height: text.height, hex }, `Map of puzzle ${k + 1}`);
    card.append(picture);
    if (below.length > 0) card.append(textBlock('notes', below, `Notes of puzzle ${k + 1}`));
    const facts = document.createElement('p');
    facts.className = 'facts';
    facts.textContent = `${mapColumns(text.width, hex)} × ${text.height}, ` +
                        `${text.boxes} ${text.boxes === 1 ? 'box' : 'boxes'}`;
    card.append(facts);
    const actions = document.createElement('div');
    actions.className = 'actions';
    if (set.filesFit) {
        actions.append(actionButton('download', 'Download', `Download ${fileName(k)}`, k));
    }
    actions.append(actionButton('copy', 'Copy map', `Copy map of puzzle ${k + 1}`, k));
    card.append(actions);
    // A text too long for its box scrolls, and is then reachable by keyboard.
    for (const block of card.querySelectorAll('pre')) {
        if (block.scrollHeight > block.clientHeight) {
            block.tabIndex = 0;
            block.setAttribute('role', 'region');
            block.setAttribute('aria-label', block.dataset.label);
        }
    }
    card.dataset.drawn = 'true';
    if (!window.cratewiseFigures.firstCardAt) window.cratewiseFigures.firstCardAt = performance.now();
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
    worker.postMessage({ type: 'file', id: set.id, puzzle: k });
}

async function copyMap(k) {
    const text = await puzzleText(k);
    const map = `${text.rows.join('\n')}\n`;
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

view.puzzles.addEventListener('click', (event) => {
    const button = event.target.closest('button[data-action]');
    if (!button || !set) return;
    const k = Number(button.dataset.index);
    if (button.dataset.action === 'download') downloadPuzzle(k);
    else copyMap(k);
});

view.downloadAll.addEventListener('click', () => {
    if (!set || !set.splits) return;
    view.downloadAll.disabled = true;
    setStatus('working', `Building ${set.stem}.zip…`);
    showProgress(0);
    window.cratewiseFigures.zipAskedAt = performance.now();
    worker.postMessage({ type: 'zip', id: set.id });
});

worker.onmessage = (event) => {
    const message = event.data;
    if (!set || message.id !== set.id) return;
    if (message.type === 'progress') {
        const what = { reading: 'Reading', analysing: 'Finding the puzzles in', zipping: 'Zipping' }[message.phase];
        const subject = message.phase === 'zipping' ? `${set.stem}.zip` : set.inputName;
        setStatus('working', `${what} ${subject}…`);
        showProgress(message.total > 0 ? message.done / message.total : 0);
    } else if (message.type === 'layout') {
        showLayout(message);
    } else if (message.type === 'texts') {
        receiveTexts(message);
    } else if (message.type === 'file') {
        saveBlob(new Blob([message.bytes]), message.name);
    } else if (message.type === 'names') {
        setNames(message);
        showSetStatus();
        showSuggestion();
        layoutGrid();
    } else if (message.type === 'filter') {
        if (message.query === view.filter.value.trim()) showPuzzles(message.matches);
    } else if (message.type === 'zip') {
        window.cratewiseFigures.zipMilliseconds = message.milliseconds;
        window.cratewiseFigures.zipDoneAt = performance.now();
        showProgress(null);
        saveBlob(message.blob, message.name);
        setStatus('done', `${message.name}: ${message.files} files, ${sizeText(message.blob.size)}.`);
        view.downloadAll.disabled = false;
    } else if (message.type === 'error') {
        showProgress(null);
        if (message.request === 'zip') {
            view.downloadAll.disabled = false;
            setStatus('error', message.tooLarge
                ? `The zip of ${set.inputName} does not fit in this browser's memory.`
                : `The zip could not be built: ${message.message}`);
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
            ? `'${name}' (${sizeText(size)}) is too large for this browser's memory.`
            : `'${name}' could not be read: ${message.message}`);
    }
};

view.file.addEventListener('change', () => {
    const file = view.file.files[0];
    if (file) loadCollection(file, file.name);
});

function rename() {
    const problem = extensionProblem();
    if (!set) {
        if (held && problem) setStatus('error', problem);
        else if (held) loadCollection(held.source, held.inputName);
        return;
    }
    if (set.loading) return;
    if (problem) {
        setStatus('error', problem);
        view.downloadAll.disabled = true;
        view.suggestion.hidden = true;
        return;
    }
    set.extension = chosenExtension();
    worker.postMessage({ type: 'rename', id: set.id, extension: set.extension });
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
        if (query === '') showPuzzles(null);
        else worker.postMessage({ type: 'filter', id: set.id, query });
    }, 200);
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
