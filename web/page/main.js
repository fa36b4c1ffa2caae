// SPDX-License-Identifier: MIT
// The page's wiring: the worker's answers handed to what waits for them,
// and the controls (the file input, a drop, a paste, the filter, the maps'
// shape). What the files are (groups, header, lines, names, bytes) and what
// the puzzles say and their maps are (titles, authors, grids, sizes,
// variants, problems, identities) comes from the library in the worker.
'use strict';

/* global clearView, droppedFiles, isCollectionName, layoutGrid, linkedLevel, loadCollection, loadCollections,
   mapsWanted, nameOrder, receiveDuplicates, receiveTexts, saveBlob, set, setNames, setStatus, showLayout,
   showProblemChoices, showProgress, showPuzzles, showSetStatus, showSuggestion, sizeText, view, wholeTextsWanted,
   zipCancelled, zipEnded, zipTooLarge */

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
    } else if (message.type === 'duplicates') {
        receiveDuplicates(message);
    } else if (message.type === 'problem-names') {
        showProblemChoices(message.problemNames);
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
        if (message.key !== set.filtering) return;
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
        const size = set.sizeRead;
        clearView();
        setStatus('error', message.tooLarge
            ? `'${name}'${size === null ? '' : ` (${sizeText(size)})`} is too large for this browser's memory: ` +
              'use the cratewise tool.'
            : `'${name}' could not be read: ${message.message}`);
    }
}

// The files of a choice, as the worker takes them, in the order of their
// names.
function chosenSources(files) {
    return [...files].map((file) => ({ source: file, inputName: file.name, path: file.webkitRelativePath || file.name }))
        .sort((a, b) => nameOrder.compare(a.path, b.path)).map(({ source, inputName }) => ({ source, inputName }));
}

view.file.addEventListener('change', () => {
    if (view.file.files.length > 0) loadCollections(chosenSources(view.file.files));
});

view.folder.addEventListener('change', () => {
    const files = [...view.folder.files].filter((file) => isCollectionName(file.name));
    if (files.length > 0) loadCollections(chosenSources(files));
    else if (view.folder.files.length > 0) setStatus('done', 'The folder holds no collection file.');
});

view.grid.addEventListener('change', () => {
    if (set && !set.loading) layoutGrid();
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
document.addEventListener('drop', async (event) => {
    event.preventDefault();
    document.body.classList.remove('dragging');
    const files = await droppedFiles(event.dataTransfer);
    if (files.length > 0) loadCollections(chosenSources(files));
});

// A link that holds a level opens the page on it.
function openLinked() {
    const level = linkedLevel(window.location.hash);
    if (level === null) return;
    loadCollection(new Blob([new TextEncoder().encode(level.text)]), level.name);
    if (set) set.openFirst = true;
}
window.addEventListener('hashchange', openLinked);
openLinked();
