// SPDX-License-Identifier: MIT
// The opened card: one puzzle large in a modal dialog, with its title and
// author as the library reads them, its lines above and below the map as
// they stand, its problems, identity, file name and facts, and its map to
// play, by its own variant
// (player.js keeps the game). A map of up to PLAY_CELL_LIMIT cells is drawn
// in tiles, as on the cards, and each step redraws the tiles it changes; a
// larger one is shown whole as one canvas picture, a pixel or a block of
// pixels a cell, and is not played. The page opens it with openPuzzle and is
// told when it closes.
'use strict';

/* global drawMap, drawRaster, mapColumns, rasterColours, HEX_HEIGHT, HEX_ROW_STEP, PLAY_CELL_LIMIT,
   newGame, gameStep, gameUndo, gameRedo, gameReset, gameRows, gameSolved, gameSteps, tooLargeToPlay,
   cellKind, CELL_FLOOR, CELL_GOAL, CELL_NOTHING, CELL_WALL, CELL_TILE_NAMES */

const openedView = Object.fromEntries(
    ['opened', 'opened-number', 'opened-file', 'opened-close', 'opened-board', 'opened-text', 'opened-title',
     'opened-author', 'opened-problems', 'opened-identity', 'opened-comments', 'opened-notes', 'opened-facts', 'opened-play', 'opened-counts', 'opened-solved',
     'opened-undo', 'opened-redo', 'opened-reset', 'opened-pad', 'opened-keys', 'opened-unplayable']
        .map((id) => [id.replace(/^opened-?/, '') || 'dialog', document.getElementById(id)]));

// The puzzle shown: what the page gave, its rows and its game; null when
// the dialog is closed. It is set as the dialog opens and cleared as it
// closes, in the same step: the dialog's close event comes a task later,
// when the dialog may be open again on the next puzzle (the browser gives
// the focus back at once, and Enter on the card opens it again).
let opened = null;

// The keys, by what event.key gives in lower case. Hexoban's six
// directions are the six keys around S on the keyboard, so Z is a step
// there and U undoes instead.
const SQUARE_KEYS = {
    arrowup: 'up', w: 'up', arrowdown: 'down', s: 'down', arrowleft: 'left', a: 'left', arrowright: 'right',
    d: 'right',
};
const HEX_KEYS = {
    w: 'up-left', e: 'up-right', a: 'left', arrowleft: 'left', d: 'right', arrowright: 'right', z: 'down-left',
    x: 'down-right',
};
const ARROWS = { up: '↑', down: '↓', left: '←', right: '→', 'up-left': '↖', 'up-right': '↗', 'down-left': '↙',
                 'down-right': '↘' };

function keyCommand(event, hex) {
    if (event.altKey) return null;
    const key = event.key.toLowerCase();
    if (event.ctrlKey || event.metaKey) {
        if (key === 'z') return event.shiftKey ? 'redo' : 'undo';
        return key === 'y' ? 'redo' : null;
    }
    if (key === 'backspace' || key === (hex ? 'u' : 'z')) return 'undo';
    if (key === 'y') return 'redo';
    if (key === 'r') return 'reset';
    return (hex ? HEX_KEYS : SQUARE_KEYS)[key] ?? null;
}

const kbd = (...keys) => keys.map((key) => `<kbd>${key}</kbd>`).join(' ');

function keysLegend(hex) {
    const moves = hex
        ? ['W ↖', 'E ↗', 'A ←', 'D →', 'Z ↙', 'X ↘'].map((pair) => kbd(pair)).join(' ') + `, or ${kbd('←', '→')}`
        : `${kbd('↑', '←', '↓', '→')} or ${kbd('W', 'A', 'S', 'D')}`;
    const undo = hex ? 'U' : 'Z';
    return `<h3>Keys</h3><dl><dt>Move</dt><dd>${moves}</dd>` +
           `<dt>Undo</dt><dd>${kbd(undo)}, ${kbd('Ctrl+Z')} or ${kbd('Backspace')}</dd>` +
           `<dt>Redo</dt><dd>${kbd('Y')}, ${kbd('Ctrl+Y')} or ${kbd('Ctrl+Shift+Z')}</dd>` +
           `<dt>Reset</dt><dd>${kbd('R')}, and Redo plays the steps again</dd></dl>`;
}

// Buttons for the steps, for a pointer or a finger, laid out as the
// directions go.
function fillPad(hex) {
    openedView.pad.className = `opened-pad ${hex ? 'hex' : 'square'}`;
    openedView.pad.replaceChildren(...Object.keys(gameSteps(hex)).map((direction) => {
        const button = document.createElement('button');
        button.type = 'button';
        button.dataset.direction = direction;
        button.textContent = ARROWS[direction];
        button.setAttribute('aria-label', `Move ${direction.replace('-', ' and ')}`);
        return button;
    }));
}

// A badge for each problem the library finds, with its name on it and its
// words for people as its tooltip and label.
function problemBadges(problems) {
    return problems.map(({ name, text }) => {
        const badge = document.createElement('li');
        badge.className = 'problem';
        badge.dataset.problem = name;
        badge.textContent = name;
        badge.title = text;
        badge.setAttribute('aria-label', text);
        return badge;
    });
}

function plural(n, one, many) {
    return `${n.toLocaleString('en-US')} ${n === 1 ? one : many}`;
}

function showLines(block, lines) {
    block.hidden = lines.length === 0;
    block.querySelector('pre').textContent = lines.join('\n');
}

function showFacts() {
    const { text, hex } = opened;
    openedView.facts.textContent = [`${mapColumns(text.width, hex)} × ${text.height}`,
                                    plural(text.boxes, 'box', 'boxes'), plural(text.goals, 'goal', 'goals')].join(', ');
}

// card: { number, fileName, text (the card's data from the worker), hex
// (drawn and played in hexagons), trioban (drawn as its own variant, which
// is Trioban), fullRows (a promise of every row of the grid), returnFocus }.
function openPuzzle(card) {
    // The page behind a modal dialog is inert: nothing opens a second one.
    if (openedView.dialog.open) return;
    opened = { ...card, rows: null, game: null, drawn: null, tiles: null };
    const { number, fileName, text } = card;
    openedView.number.textContent = `Puzzle ${number}`;
    openedView.file.textContent = fileName;
    openedView.title.textContent = text.title ?? '';
    openedView.title.hidden = text.title === null;
    openedView.author.textContent = text.author === null ? '' : `by ${text.author}`;
    openedView.author.hidden = text.author === null;
    openedView.problems.replaceChildren(...problemBadges(text.problems));
    openedView.identity.textContent = `Identity ${text.identity}`;
    openedView.dialog.dataset.variant = text.variant;
    showLines(openedView.comments, text.above);
    showLines(openedView.notes, text.below);
    showFacts();
    openedView.play.hidden = true;
    openedView.unplayable.textContent = '';
    clearBoard();
    openedView.dialog.showModal();
    markScrolling(openedView.text, 'Title, comments and notes');
    if (text.rows) {
        showMap(text.rows);
    } else {
        // Until the rows come, the card's small picture stands in.
        const reason = tooLargeToPlay(text.width, text.height);
        if (reason !== null) showUnplayable(reason);
        openedView.board.innerHTML = drawRaster(text.raster, card.hex, `Map of puzzle ${number}, being drawn whole`);
        shapeBoard(openedView.board.firstElementChild);
        openedView.board.dataset.state = 'loading';
        const mine = opened;
        card.fullRows().then((rows) => {
            if (opened === mine) showMap(rows);
        });
    }
    (opened.game ? openedView.board : openedView.close).focus();
}

// A block whose text is too long for it scrolls, and then takes the focus
// so that it can be scrolled from the keyboard.
function markScrolling(block, label) {
    if (block.scrollHeight > block.clientHeight) {
        block.tabIndex = 0;
        block.setAttribute('role', 'region');
        block.setAttribute('aria-label', label);
    } else {
        for (const name of ['tabindex', 'role', 'aria-label']) block.removeAttribute(name);
    }
}

function showUnplayable(reason) {
    openedView.unplayable.textContent = `This map cannot be played here: it ${reason}.`;
}

function showMap(rows) {
    opened.rows = rows;
    const width = rows.reduce((longest, row) => Math.max(longest, row.length), 0);
    if (width * rows.length > PLAY_CELL_LIMIT) {
        showUnplayable(tooLargeToPlay(width, rows.length));
        drawWholeMap();
        return;
    }
    const { text } = opened;
    const game = newGame(rows, { player: text.player, players: text.players, boxes: text.boxes,
                                 trioban: opened.trioban }, opened.hex);
    if (!game.playable) {
        showUnplayable(game.reason);
        drawTiles(rows, `Map of puzzle ${opened.number}`);
        return;
    }
    opened.game = game;
    const { board } = openedView;
    board.tabIndex = 0;
    board.setAttribute('role', 'application');
    board.setAttribute('aria-label', `Puzzle ${opened.number} to play`);
    board.setAttribute('aria-describedby', 'opened-counts opened-solved');
    fillPad(opened.hex);
    openedView.keys.innerHTML = keysLegend(opened.hex);
    openedView.play.hidden = false;
    showPosition();
    markScrolling(openedView.text, 'Title, comments and notes');
}

// The map in tiles, as large as the board lets it be, but a tile at most
// LARGEST_TILE pixels a side, so that a small map does not look blown up.
const LARGEST_TILE = 56;

// On a narrow screen the board is as high as the picture's shape asks.
function shapeBoard(svg) {
    const box = svg.viewBox.baseVal;
    openedView.board.style.setProperty('--map-shape', String(box.width / box.height));
    return box;
}

function drawTiles(rows, label) {
    const { board } = openedView;
    board.innerHTML = drawMap(rows, { width: opened.text.width, height: opened.text.height, hex: opened.hex }, label);
    const svg = board.firstElementChild;
    const box = shapeBoard(svg);
    const unit = opened.hex ? LARGEST_TILE / 2 : LARGEST_TILE;
    svg.style.maxWidth = `${box.width * unit}px`;
    svg.style.maxHeight = `${box.height * unit}px`;
    board.dataset.state = 'tiles';
}

// Every tile of the drawn map by its place, floor too: a step changes the
// two or three tiles it moves, not the thousands of a large map, whose
// drawing again would take the better part of a second.
function indexTiles() {
    const tiles = new Map();
    const rowStep = opened.hex ? HEX_ROW_STEP : 1;
    for (const use of openedView.board.querySelectorAll('use')) {
        tiles.set(`${Math.round(Number(use.getAttribute('y')) / rowStep)},${use.getAttribute('x')}`, use);
    }
    return tiles;
}

// The cells that differ between the rows drawn and these, drawn as drawMap
// draws them (its tiles' names, and data-cell, data-row and data-col on all
// but floor); false when a cell has no tile to change.
function redrawChanged(drawn, rows) {
    const prefix = opened.hex ? '#cw-hex-' : '#cw-';
    for (let r = 0; r < rows.length; ++r) {
        if (drawn[r] === rows[r]) continue;
        for (let c = 0; c < rows[r].length; ++c) {
            if (drawn[r][c] === rows[r][c]) continue;
            const use = opened.tiles.get(`${r},${c}`);
            if (!use) return false;
            const ch = rows[r][c];
            const kind = cellKind(ch);
            const tile = kind === CELL_FLOOR ? null : CELL_TILE_NAMES[kind];
            use.setAttribute('href', prefix + (tile ?? 'floor'));
            if (tile) {
                Object.assign(use.dataset, { cell: ch, row: String(r), col: String(c) });
            } else {
                for (const name of ['cell', 'row', 'col']) delete use.dataset[name];
            }
        }
    }
    return true;
}

function showPosition() {
    const { game, number } = opened;
    const rows = gameRows(game);
    if (!opened.drawn || !redrawChanged(opened.drawn, rows)) {
        drawTiles(rows, `Map of puzzle ${number}`);
        opened.tiles = indexTiles();
    }
    opened.drawn = rows;
    const steps = `${plural(game.moves, 'move', 'moves')}, ${plural(game.pushes, 'push', 'pushes')}`;
    openedView.counts.textContent = steps;
    openedView.solved.textContent = gameSolved(game) ? `Solved in ${steps}.` : '';
    openedView.undo.setAttribute('aria-disabled', String(game.done.length === 0));
    openedView.redo.setAttribute('aria-disabled', String(game.undone.length === 0));
    openedView.reset.setAttribute('aria-disabled', String(game.moves === 0));
}

// what: 'undo', 'redo', 'reset' or a direction.
function command(what) {
    const { game } = opened;
    let changed;
    if (what === 'undo') {
        changed = gameUndo(game);
    } else if (what === 'redo') {
        changed = gameRedo(game);
    } else if (what === 'reset') {
        changed = game.moves > 0;
        gameReset(game);
    } else {
        changed = gameStep(game, what) !== null;
    }
    if (changed) showPosition();
}

// Colours and drawing of a map too large for tiles: each cell a block of
// the canvas's pixels (or a share of one), the most telling of the cells
// that share a pixel shown; a goal, box or player in a block large enough
// is drawn inset on its floor. Floor is what lies between a row's first and
// last wall. The canvas has no more than WHOLE_MAP_SIDE pixels a side.
const WHOLE_MAP_SIDE = 2048;

function drawWholeMap() {
    const { rows, hex, number } = opened;
    const { board } = openedView;
    const width = rows.reduce((longest, row) => Math.max(longest, row.length), 0);
    const unitWidth = hex ? width + 1 : width;
    const rowStep = hex ? HEX_ROW_STEP : 1;
    const unitHeight = hex ? (rows.length - 1) * HEX_ROW_STEP + HEX_HEIGHT : rows.length;
    board.style.setProperty('--map-shape', String(unitWidth / unitHeight));
    const room = { width: board.clientWidth, height: board.clientHeight };
    const fit = Math.max(1e-6, Math.min(room.width / unitWidth, room.height / unitHeight));
    const ratio = window.devicePixelRatio || 1;
    const scale = Math.min(fit * ratio, WHOLE_MAP_SIDE / unitWidth, WHOLE_MAP_SIDE / unitHeight);
    const columns = Math.max(1, Math.round(unitWidth * scale));
    const lines = Math.max(1, Math.round(unitHeight * scale));
    const kinds = new Uint8Array(columns * lines);
    const cellWidth = hex ? 2 : 1;
    const fill = (x0, x1, y0, y1, kind) => {
        for (let y = y0; y < y1; ++y) {
            for (let i = y * columns + x0, end = y * columns + x1; i < end; ++i) if (kind > kinds[i]) kinds[i] = kind;
        }
    };
    rows.forEach((row, r) => {
        const kindsOfRow = Array.from(row, cellKind);
        const firstWall = kindsOfRow.indexOf(CELL_WALL);
        const lastWall = kindsOfRow.lastIndexOf(CELL_WALL);
        const y0 = Math.min(lines - 1, Math.floor(r * rowStep * scale));
        const y1 = Math.min(lines, Math.max(y0 + 1, Math.floor((r + 1) * rowStep * scale)));
        for (let c = 0; c < row.length; ++c) {
            let kind = kindsOfRow[c];
            if (kind === CELL_FLOOR && (c < firstWall || c > lastWall)) kind = CELL_NOTHING;
            if (kind === CELL_NOTHING) continue;
            const x0 = Math.min(columns - 1, Math.floor(c * scale));
            const x1 = Math.min(columns, Math.max(x0 + 1, Math.floor((c + cellWidth) * scale)));
            const inset = kind >= CELL_GOAL ? Math.floor(Math.min(x1 - x0, y1 - y0) / 5) : 0;
            if (inset > 0) fill(x0, x1, y0, y1, CELL_FLOOR);
            fill(x0 + inset, x1 - inset, y0 + inset, y1 - inset, kind);
        }
    });
    const canvas = document.createElement('canvas');
    canvas.width = columns;
    canvas.height = lines;
    canvas.style.width = `${Math.max(2, unitWidth * fit)}px`;
    canvas.style.height = `${Math.max(2, unitHeight * fit)}px`;
    canvas.setAttribute('role', 'img');
    canvas.setAttribute('aria-label', `Map of puzzle ${number}, drawn whole`);
    const context = canvas.getContext('2d');
    const image = context.createImageData(columns, lines);
    const pixels = new Uint32Array(image.data.buffer);
    const packed = rasterColours().map(([red, green, blue, alpha]) =>
        new Uint32Array(new Uint8Array([red, green, blue, alpha]).buffer)[0]);
    for (let i = 0; i < kinds.length; ++i) pixels[i] = packed[kinds[i]];
    context.putImageData(image, 0, 0);
    board.replaceChildren(canvas);
    board.dataset.state = 'whole';
}

// A canvas is drawn for the board's size and the colours of the moment:
// it is drawn again when either changes.
let redrawPending = false;

function redrawWholeMap() {
    if (redrawPending || !opened || openedView.board.dataset.state !== 'whole') return;
    redrawPending = true;
    requestAnimationFrame(() => {
        redrawPending = false;
        if (opened && openedView.board.dataset.state === 'whole') drawWholeMap();
    });
}

new ResizeObserver(redrawWholeMap).observe(openedView.board);
window.matchMedia('(prefers-color-scheme: dark)').addEventListener('change', redrawWholeMap);

// The focus goes round within the dialog (the page behind it is inert).
function trapFocus(event) {
    const focusable = [...openedView.dialog.querySelectorAll('button, [tabindex="0"]')]
        .filter((element) => !element.closest('[hidden]') && element.getClientRects().length > 0);
    if (focusable.length === 0) return;
    const first = focusable[0];
    const last = focusable[focusable.length - 1];
    const at = document.activeElement;
    if (event.shiftKey && (at === first || !openedView.dialog.contains(at))) {
        event.preventDefault();
        last.focus();
    } else if (!event.shiftKey && (at === last || !openedView.dialog.contains(at))) {
        event.preventDefault();
        first.focus();
    }
}

// Keys are taken on the document, so that they work wherever the focus is
// in the dialog; arrows in a block of text that scrolls are left to it.
document.addEventListener('keydown', (event) => {
    // Some key events (autofill's) come with no key.
    if (!openedView.dialog.open || !opened || typeof event.key !== 'string') return;
    if (event.key === 'Tab') {
        trapFocus(event);
        return;
    }
    if (!opened.game) return;
    const what = keyCommand(event, opened.hex);
    if (what === null) return;
    if (event.key.startsWith('Arrow') && event.target.closest && event.target.closest('[role="region"]')) return;
    event.preventDefault();
    command(what);
});

// The board as it is before a map is drawn on it: no map, and nothing left
// of the last game's (its role, label and focus).
function clearBoard() {
    openedView.board.replaceChildren();
    for (const name of ['tabindex', 'role', 'aria-label', 'aria-describedby', 'data-state', 'style']) {
        openedView.board.removeAttribute(name);
    }
}

function closePuzzle() {
    const card = opened;
    opened = null;
    clearBoard();
    if (openedView.dialog.open) openedView.dialog.close();
    if (card) card.returnFocus();
}

openedView.dialog.addEventListener('click', (event) => {
    const button = event.target.closest('button');
    if (!button) return;
    if (button === openedView.close) {
        closePuzzle();
        return;
    }
    if (!opened) return;
    if (!opened.game || button.getAttribute('aria-disabled') === 'true') return;
    const what = button.dataset.direction ??
        { 'opened-undo': 'undo', 'opened-redo': 'redo', 'opened-reset': 'reset' }[button.id];
    if (what) command(what);
});

// Escape, and any other close request, comes as cancel just before the
// browser closes the dialog: the page closes it then itself.
openedView.dialog.addEventListener('cancel', closePuzzle);

// The close event of a dialog closed some other way. One that comes when
// the dialog is open again belongs to an earlier opening, and is left alone.
openedView.dialog.addEventListener('close', () => {
    if (!openedView.dialog.open && opened) closePuzzle();
});
