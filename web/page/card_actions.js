// SPDX-License-Identifier: MIT
// What a card's buttons do: download its file, copy its map, open it large
// to be read and played.
'use strict';

/* global copyToClipboard, drawsHexagons, fileName, filesOffered, goToIndex, markSolvedCards, openPuzzle, placeOf, puzzleAt,
   puzzleName, puzzleText, set, shownCount, view, worker */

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
    if (!filesOffered() || !placeOf(k).one.splits) return;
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
    await copyToClipboard(`${rows.join('\n')}\n`);
    view.notice.textContent = `The map of ${puzzleName(k)} was copied.`;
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
        number: placeOf(k).k + 1,
        setName: set.one ? null : placeOf(k).one.label,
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
            const card = view.puzzles.querySelector(`.card[data-index="${k}"]`);
            if (!card) {
                goToIndex(k, puzzleName(k));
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
    if (card && window.getSelection().isCollapsed) openCard(Number(card.dataset.index));
});

// Enter or Space on a card with the focus (one gone to, or clicked) opens it.
view.puzzles.addEventListener('keydown', (event) => {
    if (!set || (event.key !== 'Enter' && event.key !== ' ')) return;
    if (!event.target.matches('[data-puzzle], [data-puzzle] .title, [data-puzzle] .file-name')) return;
    event.preventDefault();
    openCard(Number(event.target.closest('[data-puzzle]').dataset.index));
});
