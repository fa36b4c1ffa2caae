// SPDX-License-Identifier: MIT
// The page's elements, its status line and progress bar, the worker that
// holds the collections, and the sets shown now.
'use strict';

/* global receive */

const $ = (id) => document.getElementById(id);
const view = {
    file: $('collection-file'),
    folder: $('collection-folder'),
    extension: $('extension'),
    suggestion: $('extension-suggestion'),
    useHsb: $('use-hsb'),
    grid: $('grid-shape'),
    pasteText: $('paste-text'),
    pasteSplit: $('paste-split'),
    filter: $('filter'),
    boxesMin: $('boxes-min'),
    boxesMax: $('boxes-max'),
    sizeMax: $('size-max'),
    problemFilter: $('problem-filter'),
    sort: $('sort'),
    goToSetField: $('go-to-set-field'),
    goToSet: $('go-to-set'),
    duplicatesSection: $('duplicates-section'),
    duplicatesSummary: $('duplicates-summary'),
    duplicatesView: $('duplicates-view'),
    duplicatesList: $('duplicates-list'),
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

// The collections chosen together are read by one worker, with one library
// module for them all (the package gives a set past 64 MiB a module of its
// own): a worker and a module a set would take tens of megabytes each,
// hundreds of sets at once many gigabytes. The next choice gets a fresh
// worker: the one before is ended, and all the memory it took with it.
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

// Set anew by set_load.js, a script of its own, for each choice.
// eslint-disable-next-line prefer-const
let requestId = 0;
// The collection shown now; null before the first and after a failure.
// Set anew by set_load.js, a script of its own, for each choice.
// eslint-disable-next-line prefer-const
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
// "1 puzzle", "1,200 puzzles".
function counted(n, one, many) {
    return `${n.toLocaleString('en-US')} ${n === 1 ? one : many}`;
}

function sizeText(bytes) {
    if (bytes < 1000) return `${bytes} ${bytes === 1 ? 'byte' : 'bytes'}`;
    if (bytes < 1e6) return `${(bytes / 1e3).toFixed(1)} KB`;
    return `${(bytes / 1e6).toFixed(bytes < 1e7 ? 1 : 0)} MB`;
}
