// SPDX-License-Identifier: MIT
// The virtual grid of cards, in a section a set when several are shown:
// only the rows and the sets' heads near the view exist, and "go to
// puzzle" scrolls to one.
'use strict';

/* global askPrintTexts, makeCard, makeSetHead, placeOf, ROWS_AHEAD, set, sizeText, view */

// The virtual grid: cards of a fixed size, only those near the view exist.
// Browsers cap an element's height (Chromium near 33 million pixels), which
// a few hundred thousand cards pass; a taller grid is then drawn in a box
// of at most MAX_GRID_HEIGHT, its scroll position mapped onto the whole.
const MAX_GRID_HEIGHT = 10_000_000;
const grid = { columns: 1, rowHeight: 1, columnWidth: 1, fullHeight: 0, height: 0, shift: 0, cards: new Map(),
               heads: new Map(), sections: [] };

function shownCount() {
    return set.shown ? set.shown.length : set.count;
}

function puzzleAt(position) {
    return set.shown ? set.shown[position] : position;
}

// Whether the cards stand in their sets' sections: with several sets, in
// the order of the sets (a sort by title, size or boxes mixes the sets).
function inSections() {
    return !set.one && (set.sort ?? 'set') === 'set';
}

function showPuzzles(matches) {
    set.shown = matches;
    askPrintTexts();
    view.puzzlesSection.hidden = false;
    const sets = set.one ? '' : ` in ${set.sets.length} sets`;
    const sorted = set.sort && set.sort !== 'set' ? `, sorted by ${view.sort.selectedOptions[0]?.textContent}` : '';
    view.summary.textContent = matches && set.narrowed
        ? `${matches.length} of ${set.count} puzzles match${sorted}.`
        : `${set.count} ${set.count === 1 ? 'puzzle' : 'puzzles'}${sets}, ${sizeText(set.size)}${sorted}.`;
    layoutGrid();
}

// The runs of shown puzzles that make the grid's sections: one run of all
// of them for one set or a sort across the sets; else one a set, in the
// sets' order, each with its head (a set with no puzzle, or none shown,
// keeps its head when nothing is filtered out, so that it is told of).
function sectionRuns() {
    const count = shownCount();
    if (!inSections()) return [{ s: -1, first: 0, count }];
    if (!set.shown) return set.sets.map((one, s) => ({ s, first: one.start, count: one.count }));
    const runs = [];
    for (let position = 0; position < count;) {
        const { s } = placeOf(set.shown[position]);
        const end = set.starts[s + 1];
        let last = position;
        while (last < count && set.shown[last] < end) ++last;
        runs.push({ s, first: position, count: last - position });
        position = last;
    }
    return runs;
}

function remToPixels(value) {
    return parseFloat(value) * parseFloat(getComputedStyle(document.documentElement).fontSize);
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
    // A set's head takes its folded height, or what it measured open.
    const folded = remToPixels(style.getPropertyValue('--set-head-height'));
    let top = 0;
    grid.sections = sectionRuns().map((run) => {
        const headHeight = run.s < 0 ? 0 : (set.openHeads.get(run.s) ?? folded) + gap;
        const rows = Math.ceil(run.count / grid.columns);
        const section = { ...run, top, cardsTop: top + headHeight, rows };
        top = section.cardsTop + rows * grid.rowHeight;
        return section;
    });
    grid.fullHeight = Math.max(0, top - gap);
    grid.height = Math.min(grid.fullHeight, MAX_GRID_HEIGHT);
    view.puzzles.style.height = `${grid.height}px`;
    for (const card of grid.cards.values()) card.remove();
    grid.cards.clear();
    for (const head of grid.heads.values()) head.remove();
    grid.heads.clear();
    renderVisible();
}

// The section of a position, and of a place in the grid (its last
// section starting at or above it).
function sectionWhere(key, value) {
    const { sections } = grid;
    let low = 0;
    let high = sections.length - 1;
    while (low < high) {
        const middle = (low + high + 1) >> 1;
        if (sections[middle][key] <= value) low = middle;
        else high = middle - 1;
    }
    return sections[low];
}

function positionLeft(position) {
    const section = sectionWhere('first', position);
    return ((position - section.first) % grid.columns) * grid.columnWidth;
}

function positionTop(position) {
    const section = sectionWhere('first', position);
    return section.cardsTop + Math.floor((position - section.first) / grid.columns) * grid.rowHeight;
}

function renderVisible() {
    if (!set || set.loading || set.count === 0 || grid.sections.length === 0) return;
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
    const from = top - ROWS_AHEAD * grid.rowHeight;
    const to = top + window.innerHeight + ROWS_AHEAD * grid.rowHeight;
    // What is near the view, in the document's order: a section's head,
    // then its cards.
    const near = [];
    const wantedHeads = new Set();
    const wantedCards = new Set();
    for (let i = grid.sections.indexOf(sectionWhere('top', Math.max(0, from))); i < grid.sections.length; ++i) {
        const section = grid.sections[i];
        if (section.top > to) break;
        if (section.s >= 0 && section.cardsTop > from) {
            near.push({ head: section.s, top: section.top });
            wantedHeads.add(section.s);
        }
        const firstRow = Math.max(0, Math.floor((from - section.cardsTop) / grid.rowHeight));
        const lastRow = Math.min(section.rows - 1, Math.floor((to - section.cardsTop) / grid.rowHeight));
        const first = section.first + firstRow * grid.columns;
        const last = Math.min(section.first + section.count, section.first + (lastRow + 1) * grid.columns);
        for (let position = first; position < last; ++position) {
            near.push({ position, top: section.cardsTop + Math.floor((position - section.first) / grid.columns) * grid.rowHeight });
            wantedCards.add(position);
        }
    }
    for (const [position, card] of grid.cards) {
        if (!wantedCards.has(position) && !card.contains(document.activeElement)) {
            card.remove();
            grid.cards.delete(position);
        }
    }
    for (const [s, head] of grid.heads) {
        if (!wantedHeads.has(s) && !head.contains(document.activeElement)) {
            head.remove();
            grid.heads.delete(s);
        }
    }
    // Cards and heads stay in the document in their order, so Tab follows the grid.
    let next = null;
    for (let i = near.length - 1; i >= 0; --i) {
        const item = near[i];
        let element = item.head === undefined ? grid.cards.get(item.position) : grid.heads.get(item.head);
        if (!element) {
            if (item.head === undefined) {
                element = makeCard(item.position);
                grid.cards.set(item.position, element);
            } else {
                element = makeSetHead(item.head);
                grid.heads.set(item.head, element);
            }
        }
        if (element.nextSibling !== next || element.parentNode !== view.puzzles) view.puzzles.insertBefore(element, next);
        element.style.top = `${item.top - grid.shift}px`;
        next = element;
    }
    for (const [position, card] of grid.cards) {
        if (!wantedCards.has(position)) card.style.top = `${positionTop(position) - grid.shift}px`;
    }
}

// Scrolls the window so that the grid's place y is drawn at its top (a
// grid taller than its box is drawn shifted, by a share of the scroll).
function scrollGridTo(y) {
    let shown = y;
    if (grid.fullHeight > grid.height) {
        const range = Math.max(1, grid.height - window.innerHeight);
        shown = y / (1 + (grid.fullHeight - grid.height) / range);
    }
    const boxTop = view.puzzles.getBoundingClientRect().top + window.scrollY;
    window.scrollTo(0, boxTop + shown - 8);
    renderVisible();
}

// The card of puzzle n (from 1) scrolled into view and given the focus; a
// puzzle the filter leaves out, or one the set does not have, is told of.
// With several sets, n counts in the set chosen beside it, and no number
// goes to the set's section.
function goToPuzzle(n) {
    if (!set || set.loading || set.count === 0) return;
    const s = set.one ? 0 : Number(view.goToSet.value);
    const one = set.sets[s];
    const typed = view.goToNumber.value.trim();
    if (!set.one && typed === '') {
        goToSet(s);
        return;
    }
    const of = set.one ? '' : ` in ${one.label}`;
    if (!Number.isInteger(n) || n < 1 || n > one.count) {
        // An empty field, or one the browser could not read as a number,
        // gives an empty value.
        view.notice.textContent = typed === ''
            ? `Type the number of a puzzle, from 1 to ${one.count}, to go to it.`
            : one.count === 0 ? `There is no puzzle ${typed}${of}: it has none.`
                : `There is no puzzle ${typed}${of}: the puzzles are numbered 1 to ${one.count}.`;
        return;
    }
    goToIndex(one.start + n - 1, `Puzzle ${n}${of}`);
}

// The card of puzzle g of all the sets, scrolled to and focused.
function goToIndex(g, named) {
    const position = set.shown ? set.shown.indexOf(g) : g;
    if (position < 0) {
        view.notice.textContent = `${named} is not among the puzzles the filter shows.`;
        return;
    }
    scrollGridTo(positionTop(position));
    const card = grid.cards.get(position);
    if (!card) return;
    card.tabIndex = -1;
    card.focus({ preventScroll: true });
    view.notice.textContent = '';
}

// Set s's section scrolled to, its heading given the focus.
function goToSet(s) {
    const section = grid.sections.find((one) => one.s === s);
    if (!section) {
        view.notice.textContent = inSections() ? `No puzzle of ${set.sets[s].label} is among those the filter shows.`
            : 'The sets have no sections while the puzzles are sorted across them.';
        return;
    }
    scrollGridTo(section.top);
    const heading = grid.heads.get(s)?.querySelector('h3');
    if (!heading) return;
    heading.tabIndex = -1;
    heading.focus({ preventScroll: true });
    view.notice.textContent = '';
}

// The sets to go to, with several.
function showSetChoice() {
    view.goToSetField.hidden = set.one;
    if (set.one) return;
    view.goToSet.replaceChildren(...set.sets.map((one, s) => {
        const option = document.createElement('option');
        option.value = String(s);
        option.textContent = `${one.label} (${one.count})`;
        return option;
    }));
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
