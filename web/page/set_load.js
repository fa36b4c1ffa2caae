// SPDX-License-Identifier: MIT
// The collections chosen together read into the worker, and what the page
// says of them once the worker has their layout: the tool's message (for
// one set) or the sets' count, the header, the downloads offered.
'use strict';

/* global asked, chosenExtension, clearDuplicates, filterControls, LONGEST_NAME, mapsWanted, nameBytes, openCard,
   rename, requestId:writable, resetFilterControls, set:writable, setNames, setOfPuzzle, setStatus, showGroupsNotLookedFor, showProgress,
   showPuzzles, showSetChoice, showSuggestion, sizeText, startWorker, view, wanted, worker */

function clearView() {
    set = null;
    wanted.clear();
    mapsWanted.clear();
    asked.clear();
    view.downloadAll.disabled = true;
    view.cancelZip.hidden = true;
    for (const control of filterControls()) control.disabled = true;
    view.goToNumber.disabled = true;
    view.goToButton.disabled = true;
    view.goToSetField.hidden = true;
    resetFilterControls();
    clearDuplicates();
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
    loadCollections([{ source, inputName }]);
}

// The files chosen, dropped or found in a folder dropped, in the order of
// their names as a person reads them, so that a folder's sets stand as its
// listing shows them.
const nameOrder = new Intl.Collator(undefined, { numeric: true });

function loadCollections(sources) {
    const id = ++requestId;
    clearView();
    view.notice.textContent = '';
    showProgress(null);
    window.cratewiseFigures = { chosenAt: performance.now() };
    if (sources.length === 0) return;
    const one = sources.length === 1;
    const { source, inputName } = sources[0];
    // The tool stops at an empty file before anything else.
    if (one && source.size === 0) {
        setStatus('done', `zero-length file (${inputName})`);
        return;
    }
    // A File's size is asked of the browser the first time it is read, a
    // moment each: for many files the worker reads them.
    const bytes = one ? source.size : null;
    const label = one ? inputName : `${sources.length} collections`;
    setStatus('working', one ? `Reading ${label} (${sizeText(bytes)})…` : `Reading ${label}…`);
    const extension = chosenExtension();
    // refused: what is wrong with the extension typed, while it cannot be
    // used; zip: the zip under way, with the extension it is made for.
    // filtering: the query the worker is asked for, until it answers.
    set = { id, source, inputName: label, sizeRead: bytes, extension, loading: true, refused: null, zip: null,
            filtering: null };
    startWorker();
    sendSources(id, sources, extension);
    if (one) noticeOddBytes(id, source);
}

// The files go to the worker SOURCES_A_MESSAGE at a time, each message in
// a task of its own: handing a File to a worker costs the browser a
// moment, and 550 of them in one message held the page for a tenth of a
// second.
const SOURCES_A_MESSAGE = 40;

function sendSources(id, sources, extension, from = 0) {
    if (!set || set.id !== id) return;
    const to = Math.min(sources.length, from + SOURCES_A_MESSAGE);
    const more = to < sources.length;
    worker.postMessage({ type: 'load', id, sources: sources.slice(from, to), more, extension });
    if (more) setTimeout(() => sendSources(id, sources, extension, to), 0);
}

// The sets' facts, each with where its puzzles start among all of them.
function takeSets(sets) {
    let start = 0;
    set.starts = new Float64Array(sets.length + 1);
    set.sets = sets.map((one, s) => {
        const taken = { ...one, start, label: one.folder ?? one.inputName };
        start += one.count;
        set.starts[s + 1] = start;
        return taken;
    });
    const loadedSets = set.sets.filter((one) => !one.failure);
    const first = set.sets[0];
    Object.assign(set, {
        one: set.sets.length === 1,
        size: loadedSets.reduce((sum, one) => sum + one.size, 0),
        splits: set.sets.length === 1 ? first.splits : loadedSets.some((one) => one.splits),
        otherFormat: set.sets.length === 1 ? first.otherFormat : null,
        header: set.sets.length === 1 ? first.header : null,
        count: start,
        hexoban: loadedSets.length > 0 && loadedSets.every((one) => one.hexoban),
    });
}

// Set s and puzzle k of it for puzzle g of all the sets.
function placeOf(g) {
    const s = setOfPuzzle(set.starts, g);
    return { s, one: set.sets[s], k: g - set.starts[s] };
}

function showLayout(message) {
    takeSets(message.sets);
    Object.assign(set, {
        loading: false,
        openHeads: new Map(),
        groups: null,
        sort: 'set',
        narrowed: false,
        cache: new Map(),
        printTexts: new Map(),
        shown: null,
    });
    setNames(message);
    const { lastRead, ...timings } = message.timings;
    Object.assign(window.cratewiseFigures, timings,
                  { layoutAt: performance.now(), lastReadAt: lastRead - performance.timeOrigin });
    showProgress(null);
    showSetStatus();
    showSuggestion();
    if (set.count !== 0) {
        for (const control of filterControls()) control.disabled = false;
        view.goToNumber.disabled = false;
        view.goToButton.disabled = false;
        view.goToNumber.max = String(set.one ? set.count : Math.max(...set.sets.map((one) => one.count)));
        showSetChoice();
        if (set.count > message.groupLimit) showGroupsNotLookedFor(message.groupLimit);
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
    if (!set.one && !set.refused) {
        showSetsStatus(tooLong);
        return;
    }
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

// Several sets: how many, and how many puzzles; the sets the tool would
// give no files for, and those that could not be read, are told of in
// their sections.
function showSetsStatus(tooLong) {
    const failed = set.sets.filter((one) => one.failure).length;
    const sets = `${set.sets.length} sets, ${set.count.toLocaleString('en-US')} ` +
                 `${set.count === 1 ? 'puzzle' : 'puzzles'}`;
    if (tooLong !== null) {
        setStatus('error', `${sets}. File name too long: ${tooLong} (${nameBytes(tooLong)} bytes, ` +
                           `more than the ${LONGEST_NAME} a file's name can have).`);
    } else if (failed > 0) {
        setStatus('done', `${sets}; ${failed} of the files could not be read.`);
    } else {
        setStatus('done', `${sets}.`);
    }
}

// Several sets have their headers in their sections.
function showHeader() {
    if (!set.one) {
        view.headerSection.hidden = true;
        return;
    }
    view.headerSection.hidden = false;
    if (set.header === null) {
        view.header.textContent = set.splits ? 'This set has no header.' : 'A single puzzle has no header.';
        return;
    }
    view.header.textContent = set.header.join('\n');
}
