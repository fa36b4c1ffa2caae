// SPDX-License-Identifier: MIT
// The virtual grid of cards: only the rows near the view exist, and "go to
// puzzle" scrolls to one.
'use strict';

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
