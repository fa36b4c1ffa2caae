// SPDX-License-Identifier: MIT
// On paper: every puzzle shown, not only the cards drawn, as a sheet of
// maps.
'use strict';

/* global cardFrame, fillCardWith, puzzleAt, set, shownCount, view, worker */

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
