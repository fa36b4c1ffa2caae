// SPDX-License-Identifier: MIT
// One card of the grid: its heading, title, author, problems, map, facts
// and buttons, filled a few cards a frame and measured together.
'use strict';

/* global drawMap, drawRaster, drawsHexagons, fileName, filesOffered, mapColumns, markDuplicates, markSolvedCard,
   placeOf, positionLeft, problemBadges, puzzleAt, puzzleText, set */

// A card tells whoever checks the page from outside its puzzle's number in
// its set (data-puzzle), its place among all the sets' puzzles
// (data-index), its set's file name (data-set) and, once drawn, its level's
// identity (data-identity) and how many times the level stands among the
// sets (data-duplicates, when more than once).
function makeCard(position) {
    const g = puzzleAt(position);
    const card = cardFrame(g, 'puzzle');
    const { one, k } = placeOf(g);
    card.dataset.puzzle = String(k + 1);
    card.dataset.index = String(g);
    card.dataset.set = one.inputName;
    const name = fileName(g);
    if (name) card.dataset.fileName = name;
    card.style.left = `${positionLeft(position)}px`;
    fillCard(card, g);
    return card;
}

// A puzzle as the page names it in words: its number, and its set's name
// when several sets are shown.
function puzzleName(g) {
    const { one, k } = placeOf(g);
    return set.one ? `puzzle ${k + 1}` : `puzzle ${k + 1} of ${one.label}`;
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
    number.textContent = `Puzzle ${placeOf(k).k + 1}`;
    heading.append(number);
    const name = fileName(k);
    if (name) heading.append(fileNameLine(name, placeOf(k).one.stem));
    card.append(heading);
    return card;
}

// A file name too long for its card is cut in its middle, so that its end,
// the puzzle's number and the extension, stays in sight: CSS cuts only the
// end of a text, so the name is set as two parts, a start that gives way
// and an end that gives way only when nothing is left of the start.
function fileNameLine(name, stem) {
    const file = document.createElement('span');
    file.className = 'file-name';
    file.title = name;
    const endAt = name.startsWith(`${stem}_`) ? stem.length : Math.max(0, name.length - 12);
    for (const [part, text] of [['start', name.slice(0, endAt)], ['end', name.slice(endAt)]]) {
        const span = document.createElement('span');
        span.className = part;
        span.textContent = text;
        file.append(span);
    }
    return file;
}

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
    badges.setAttribute('aria-label', `Problems of ${puzzleName(k)}`);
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
        picture.innerHTML = drawRaster(raster, hex, `Map of ${puzzleName(k)}`);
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
        picture.innerHTML = drawMap(text.rows, { width: text.width, height: text.height, hex }, `Map of ${puzzleName(k)}`);
    }
    card.append(picture);
    const facts = document.createElement('p');
    facts.className = 'facts';
    facts.textContent = `${mapColumns(text.width, hex)} × ${text.height}, ` +
                        `${text.boxes} ${text.boxes === 1 ? 'box' : 'boxes'}`;
    card.append(facts);
    markSolvedCard(card, text.identity);
    if (medium === 'print') return;
    card.dataset.identity = text.identity;
    markDuplicates(card, k);
    const actions = document.createElement('div');
    actions.className = 'actions';
    actions.append(actionButton('open', 'Open', `Open ${puzzleName(k)}`, k));
    if (filesOffered() && placeOf(k).one.splits) {
        actions.append(actionButton('download', 'Download', `Download ${fileName(k)}`, k));
    }
    actions.append(actionButton('copy', 'Copy map', `Copy map of ${puzzleName(k)}`, k));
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
