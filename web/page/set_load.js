// SPDX-License-Identifier: MIT
// A collection read into the worker, and what the page says of it once the
// worker has its layout: the tool's message, the header, the downloads
// offered.
'use strict';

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

function showHeader() {
    view.headerSection.hidden = false;
    if (set.header === null) {
        view.header.textContent = set.splits ? 'This set has no header.' : 'A single puzzle has no header.';
        return;
    }
    view.header.textContent = set.header.join('\n');
}
