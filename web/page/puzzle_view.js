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
   cellKind, CELL_FLOOR, CELL_GOAL, CELL_NOTHING, CELL_WALL, CELL_TILE_NAMES, keepProgress, readProgress,
   unfinishedSteps, setUpReplay, replayCommand, playerStepped, stopReplay, writeMoves, tapSteps, cellAtPoint,
   levelFragment, zoomMap, opensZoomed, zoomToReadable, zoomBy, panBy, drawZoomed, zoomViewText, fitScale, ZOOM_STEP,
   LARGEST_CELL, READABLE_CELL, clampView, copyToClipboard */

const openedView = Object.fromEntries(
    ['opened', 'opened-number', 'opened-file', 'opened-close', 'opened-board', 'opened-text', 'opened-title',
     'opened-author', 'opened-problems', 'opened-identity', 'opened-comments', 'opened-notes', 'opened-facts', 'opened-play', 'opened-counts', 'opened-solved',
     'opened-undo', 'opened-redo', 'opened-reset', 'opened-pad', 'opened-keys', 'opened-unplayable',
     'opened-previous', 'opened-next', 'opened-best', 'opened-copy-moves', 'opened-copy-link', 'opened-copy-text',
     'opened-link', 'opened-shared', 'opened-zoom', 'opened-zoom-in', 'opened-zoom-out', 'opened-zoom-fit',
     'opened-zoom-view']
        .map((id) => [id.replace(/^opened-?/, '').replace(/-(\w)/g, (_, ch) => ch.toUpperCase()) || 'dialog',
                      document.getElementById(id)]));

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
           `<dt>Reset</dt><dd>${kbd('R')}, and Redo plays the steps again</dd>` +
           `<dt>Walk</dt><dd>a tap on a cell walks there; a tap on a box beside the player pushes it</dd>` +
           `<dt>Puzzles</dt><dd>${kbd('N')} or ${kbd('PageDown')} next, ${kbd('P')} or ${kbd('PageUp')} previous</dd></dl>`;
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

// card: { number, setName (the name of the set it is in, null when the
// page shows one set), fileName, text (the card's data from the worker), hex
// (drawn and played in hexagons), trioban (drawn as its own variant, which
// is Trioban), fullRows (a promise of every row of the grid), returnFocus }.
// card.neighbour(step), when given, opens the puzzle step (1 or -1) from
// this one among those shown, in the dialog as it stands (card.replacing),
// where card.hasNeighbour(step) says there is one; card.solution is the
// set's "Solution:" text or null; card.levelText() gives a promise of the
// puzzle's text as it stands in the set; card.onSolved(identity) is told
// of each solve, for the cards' marks.
function openPuzzle(card) {
    // The page behind a modal dialog is inert: nothing opens a second one,
    // but the next or previous puzzle takes this one's place.
    if (openedView.dialog.open && !card.replacing) return;
    stopReplay();
    opened = { ...card, rows: null, game: null, drawn: null, tiles: null, zoom: null, replaying: false };
    const { number, fileName, text } = card;
    // Among several sets a number alone does not say which puzzle it is.
    openedView.number.textContent = card.setName ? `Puzzle ${number} of ${card.setName}` : `Puzzle ${number}`;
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
    openedView.previous.setAttribute('aria-disabled', String(!card.hasNeighbour?.(-1)));
    openedView.next.setAttribute('aria-disabled', String(!card.hasNeighbour?.(1)));
    openedView.shared.textContent = '';
    openedView.best.textContent = '';
    setUpReplay(null);
    showLink();
    if (!openedView.dialog.open) openedView.dialog.showModal();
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
    if (!card.replacing) (opened.game ? openedView.board : openedView.close).focus();
    else if (opened.game && !openedView.dialog.contains(document.activeElement)) openedView.board.focus();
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
    showLink();
    const width = rows.reduce((longest, row) => Math.max(longest, row.length), 0);
    if (width * rows.length > PLAY_CELL_LIMIT) {
        showUnplayable(tooLargeToPlay(width, rows.length));
        setUpZoom(rows);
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
    restoreSteps(game);
    const { board } = openedView;
    board.tabIndex = 0;
    board.setAttribute('role', 'application');
    board.setAttribute('aria-label', `Puzzle ${opened.number} to play`);
    board.setAttribute('aria-describedby', 'opened-counts opened-solved');
    fillPad(opened.hex);
    openedView.keys.innerHTML = keysLegend(opened.hex);
    openedView.play.hidden = false;
    showPosition(false);
    setUpTileZoom();
    setUpReplay(opened.solution ?? null);
    fitAbovePad();
    markScrolling(openedView.text, 'Title, comments and notes');
}

// The steps of an unfinished game of this level, taken again, so that
// they can be undone; none at all when one of them no longer goes.
function restoreSteps(game) {
    const steps = unfinishedSteps(opened.text.identity, game.start, opened.hex);
    if (!steps) return;
    for (const direction of steps) {
        if (direction === null || gameStep(game, direction) === null) {
            gameReset(game);
            game.undone = [];
            return;
        }
    }
    opened.restored = steps.length;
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
    if (opened.tileZoom) applyTileZoom();
}

// A played map whose tiles come out too small to read whole (a large map,
// or a phone's screen) can be zoomed in too: its picture then shows part
// of the map, which follows the player. The whole map's picture stays
// drawn; only the part of it in view changes.
function setUpTileZoom() {
    const svg = openedView.board.querySelector('svg');
    if (!svg) return;
    const box = svg.viewBox.baseVal;
    opened.tileZoom = { unitWidth: box.width, unitHeight: box.height, hex: opened.hex, height: opened.rows.length,
                        whole: svg.getAttribute('viewBox'), scale: 0, x: 0, y: 0 };
    applyTileZoom();
}

function applyTileZoom() {
    const zoom = opened.tileZoom;
    const { board } = openedView;
    const svg = board.querySelector('svg');
    if (!zoom || !svg || board.dataset.state !== 'tiles') return;
    const fit = fitScale(zoom, board);
    const barWas = openedView.zoom.hidden;
    if (zoom.scale <= fit * 1.001) {
        zoom.scale = fit;
        // Tiles that can be read whole need no zoom.
        openedView.zoom.hidden = fit * (zoom.hex ? 2 : 1) >= READABLE_CELL;
        if (svg.getAttribute('viewBox') !== zoom.whole) {
            svg.setAttribute('viewBox', zoom.whole);
            const unit = opened.hex ? LARGEST_TILE / 2 : LARGEST_TILE;
            svg.style.maxWidth = `${zoom.unitWidth * unit}px`;
            svg.style.maxHeight = `${zoom.unitHeight * unit}px`;
        }
        board.dataset.zoom = 'fit';
        openedView.zoomView.textContent = 'The whole map.';
    } else {
        openedView.zoom.hidden = false;
        clampView(zoom, board);
        svg.style.maxWidth = 'none';
        svg.style.maxHeight = 'none';
        svg.setAttribute('viewBox', `${zoom.x} ${zoom.y} ${board.clientWidth / zoom.scale} ${board.clientHeight / zoom.scale}`);
        board.dataset.zoom = 'in';
        Object.assign(board.dataset, { zoomX: String(zoom.x), zoomY: String(zoom.y), zoomScale: String(zoom.scale) });
        openedView.zoomView.textContent = zoomViewText(zoom, board);
    }
    showZoomButtons();
    if (openedView.zoom.hidden !== barWas) fitAbovePad();
}

// The zoomed view moves with the player when a step takes it near an edge.
function keepPlayerInView() {
    const zoom = opened.tileZoom;
    const { board } = openedView;
    if (!zoom || board.dataset.zoom !== 'in') return;
    const [r, c] = opened.game.player;
    const x = c + (zoom.hex ? 1 : 0.5);
    const y = zoom.hex ? r * HEX_ROW_STEP + HEX_HEIGHT / 2 : r + 0.5;
    const width = board.clientWidth / zoom.scale;
    const height = board.clientHeight / zoom.scale;
    const margin = Math.max(1, Math.min(width, height) * 0.2);
    if (x >= zoom.x + margin && x <= zoom.x + width - margin && y >= zoom.y + margin && y <= zoom.y + height - margin) return;
    zoom.x = x - width / 2;
    zoom.y = y - height / 2;
    applyTileZoom();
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

// kept: whether the position is one the player came to, to be kept.
function showPosition(kept = true) {
    const { game, number } = opened;
    const rows = gameRows(game);
    if (!opened.drawn || !redrawChanged(opened.drawn, rows)) {
        drawTiles(rows, `Map of puzzle ${number}`);
        opened.tiles = indexTiles();
    }
    opened.drawn = rows;
    keepPlayerInView();
    const steps = `${plural(game.moves, 'move', 'moves')}, ${plural(game.pushes, 'push', 'pushes')}`;
    openedView.counts.textContent = steps;
    const solved = gameSolved(game);
    openedView.solved.textContent = solved ? `Solved in ${steps}.` : '';
    // What the set's solution does when replayed is not the player's; a
    // game only shown is kept as it is (an unfinished game of this level
    // taken in another orientation, which did not come back here, stays).
    if (kept && !opened.replaying) {
        keepProgress(opened.text.identity, game, solved);
        if (solved) opened.onSolved?.(opened.text.identity);
    }
    showBest();
    openedView.copyMoves.setAttribute('aria-disabled', String(game.done.length === 0 || game.hex));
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
    if (changed) {
        showPosition();
        playerStepped();
    }
}

// The best this level was solved in, as kept in this browser.
function showBest() {
    const record = readProgress(opened.text.identity);
    openedView.best.textContent = record && record.solved && record.bestMoves !== null
        ? `Best: ${plural(record.bestMoves, 'move', 'moves')}, ${plural(record.bestPushes, 'push', 'pushes')}.` : '';
}

// The steps of a tap on the map, each one the game's own.
function tapAt(event) {
    const svg = openedView.board.querySelector('svg');
    if (!opened || !opened.game || !svg) return;
    const matrix = svg.getScreenCTM();
    if (!matrix) return;
    const point = new DOMPoint(event.clientX, event.clientY).matrixTransform(matrix.inverse());
    const cell = cellAtPoint(opened.game, point.x, point.y);
    if (!cell) return;
    const steps = tapSteps(opened.game, cell.row, cell.column);
    if (!steps) return;
    for (const direction of steps) gameStep(opened.game, direction);
    showPosition();
    playerStepped();
}

// Colours and drawing of a map too large for tiles: each cell a block of
// the canvas's pixels (or a share of one), the most telling of the cells
// that share a pixel shown; a goal, box or player in a block large enough
// is drawn inset on its floor. Floor is what lies between a row's first and
// last wall. The canvas has no more than WHOLE_MAP_SIDE pixels a side.
const WHOLE_MAP_SIDE = 2048;

function drawWholeMap() {
    const { rows, hex, number, zoom } = opened;
    const { board } = openedView;
    if (zoom && zoom.scale > fitScale(zoom, board) * 1.001) {
        board.replaceChildren(drawZoomed(zoom, board, `Map of puzzle ${number}, part of it in view`));
        board.dataset.state = 'whole';
        board.dataset.zoom = 'in';
        // Where the view stands, in map units and pixels a unit, for whoever tests the page.
        Object.assign(board.dataset, { zoomX: String(zoom.x), zoomY: String(zoom.y), zoomScale: String(zoom.scale) });
        openedView.zoomView.textContent = zoomViewText(zoom, board);
        showZoomButtons();
        return;
    }
    if (zoom) {
        zoom.scale = fitScale(zoom, board);
        board.dataset.zoom = 'fit';
        openedView.zoomView.textContent = 'The whole map.';
        showZoomButtons();
    }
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

// A map too large to read whole opens zoomed in on its player, and can be
// zoomed out to the whole of it; the board takes the focus for the keys.
function setUpZoom(rows) {
    const { board } = openedView;
    opened.zoom = zoomMap(rows, opened.hex);
    board.style.setProperty('--map-shape', String(opened.zoom.unitWidth / opened.zoom.unitHeight));
    openedView.zoom.hidden = false;
    if (opensZoomed(opened.zoom, board)) zoomToReadable(opened.zoom, board);
    board.tabIndex = 0;
    board.setAttribute('role', 'application');
    board.setAttribute('aria-label', `Map of puzzle ${opened.number}: the arrow keys move the view, + and − zoom, ` +
                       '0 shows the whole map');
    board.setAttribute('aria-describedby', 'opened-zoom-view');
    drawWholeMap();
    // The map came after the dialog opened with the focus on Close: it takes
    // the focus for its keys, unless the focus has gone elsewhere meanwhile.
    if (document.activeElement === openedView.close) board.focus();
}

function showZoomButtons() {
    const zoom = opened.zoom ?? opened.tileZoom;
    const fit = fitScale(zoom, openedView.board);
    openedView.zoomOut.setAttribute('aria-disabled', String(zoom.scale <= fit * 1.001));
    openedView.zoomFit.setAttribute('aria-disabled', String(zoom.scale <= fit * 1.001));
    openedView.zoomIn.setAttribute('aria-disabled', String(zoom.scale >= LARGEST_CELL));
    for (const button of openedView.zoom.querySelectorAll('[data-pan]')) {
        button.setAttribute('aria-disabled', String(zoom.scale <= fit * 1.001));
    }
}

// what: 'in', 'out', 'fit', 'readable', or a direction to move the view in.
const PAN_SHARE = 0.25;
function zoomCommand(what, at) {
    const zoom = opened.zoom ?? opened.tileZoom;
    const { board } = openedView;
    if (!zoom) return;
    // A played map zooms about its player, which stays where it is.
    if (opened.tileZoom && (what === 'in' || what === 'out') && at === undefined) {
        const [r, c] = opened.game.player;
        const rowStep = zoom.hex ? HEX_ROW_STEP : 1;
        at = { x: (c + (zoom.hex ? 1 : 0.5) - zoom.x) * zoom.scale, y: ((r + 0.5) * rowStep - zoom.y) * zoom.scale };
    }
    if (what === 'in') zoomBy(zoom, board, ZOOM_STEP, at?.x, at?.y);
    else if (what === 'out') zoomBy(zoom, board, 1 / ZOOM_STEP, at?.x, at?.y);
    else if (what === 'fit') zoom.scale = fitScale(zoom, board);
    else {
        const [dr, dc] = gameSteps(false)[what];
        panBy(zoom, board, dc * board.clientWidth * PAN_SHARE, dr * board.clientHeight * PAN_SHARE);
    }
    if (opened.zoom) {
        drawWholeMap();
    } else {
        applyTileZoom();
        if (what === 'in' || what === 'out') keepPlayerInView();
    }
}

// pans: whether the arrows move the view (on a map that is not played).
function zoomKey(event, pans) {
    if (event.ctrlKey || event.metaKey || event.altKey) return null;
    const key = event.key.toLowerCase();
    if (key === '+' || key === '=') return 'in';
    if (key === '-' || key === '_') return 'out';
    if (key === '0') return 'fit';
    if (!pans || event.target !== openedView.board) return null;
    return { arrowup: 'up', arrowdown: 'down', arrowleft: 'left', arrowright: 'right' }[key] ?? null;
}

// A drag on a zoomed map moves it with the pointer; a double click zooms
// in where it is.
let dragging = null;
// On a played map a pointer that moves less than DRAG_FROM pixels taps.
const DRAG_FROM = 6;
let dragged = false;
openedView.board.addEventListener('pointerdown', (event) => {
    dragged = false;
    if (!opened || !(opened.zoom || opened.tileZoom) || openedView.board.dataset.zoom !== 'in') return;
    dragging = { x: event.clientX, y: event.clientY, id: event.pointerId, moved: Boolean(opened.zoom) };
    openedView.board.setPointerCapture(event.pointerId);
});
openedView.board.addEventListener('pointermove', (event) => {
    const zoom = opened?.zoom ?? opened?.tileZoom;
    if (!dragging || event.pointerId !== dragging.id || !zoom) return;
    if (!dragging.moved && Math.hypot(event.clientX - dragging.x, event.clientY - dragging.y) < DRAG_FROM) return;
    dragging.moved = true;
    dragged = true;
    panBy(zoom, openedView.board, dragging.x - event.clientX, dragging.y - event.clientY);
    dragging.x = event.clientX;
    dragging.y = event.clientY;
    if (opened.zoom) redrawWholeMap();
    else applyTileZoom();
});
for (const type of ['pointerup', 'pointercancel']) {
    openedView.board.addEventListener(type, () => {
        dragging = null;
    });
}
openedView.board.addEventListener('dblclick', (event) => {
    if (!opened || !opened.zoom) return;
    const box = openedView.board.getBoundingClientRect();
    zoomCommand('in', { x: event.clientX - box.left, y: event.clientY - box.top });
});
openedView.board.addEventListener('click', (event) => {
    // The click that ends a drag is no tap.
    if (dragged) {
        dragged = false;
        return;
    }
    if (opened && opened.game) tapAt(event);
});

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

new ResizeObserver(() => {
    redrawWholeMap();
    if (opened && opened.tileZoom) requestAnimationFrame(() => opened?.tileZoom && applyTileZoom());
}).observe(openedView.board);
window.matchMedia('(prefers-color-scheme: dark)').addEventListener('change', redrawWholeMap);

// The focus goes round within the dialog (the page behind it is inert).
function trapFocus(event) {
    const focusable = [...openedView.dialog.querySelectorAll('button, select, a[href], [tabindex="0"]')]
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
    const neighbour = neighbourKey(event);
    if (neighbour !== 0) {
        event.preventDefault();
        openNeighbour(neighbour);
        return;
    }
    if (opened.tileZoom && !openedView.zoom.hidden) {
        const zoomWhat = zoomKey(event, false);
        if (zoomWhat !== null) {
            event.preventDefault();
            zoomCommand(zoomWhat);
            return;
        }
    }
    if (opened.zoom) {
        const zoomWhat = zoomKey(event, true);
        if (zoomWhat !== null) {
            event.preventDefault();
            zoomCommand(zoomWhat);
        }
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
    for (const name of ['tabindex', 'role', 'aria-label', 'aria-describedby', 'data-state', 'data-zoom', 'data-zoom-x',
                        'data-zoom-y', 'data-zoom-scale', 'style']) {
        openedView.board.removeAttribute(name);
    }
    openedView.zoom.hidden = true;
}

// N or PageDown for the next puzzle, P or PageUp for the one before; 0
// for any other key.
function neighbourKey(event) {
    if (event.ctrlKey || event.metaKey || event.altKey) return 0;
    if (event.target.closest && event.target.closest('select, input, [role="region"]')) return 0;
    const key = event.key.toLowerCase();
    if (key === 'n' || key === 'pagedown') return 1;
    if (key === 'p' || key === 'pageup') return -1;
    return 0;
}

// The next or previous puzzle takes this one's place in the dialog, the
// focus where it was.
function openNeighbour(step) {
    if (!opened || !opened.neighbour || !opened.hasNeighbour(step)) return;
    stopReplay();
    opened.neighbour(step);
}

// The link that holds the level itself, on this page's own address.
function levelLink() {
    const rows = opened.rows ?? opened.text.rows;
    if (!rows) return null;
    // A map of this many cells could only make a link past LONGEST_LINK
    // unless nearly all of it were runs; it is not encoded to find out.
    if (opened.text.width * opened.text.height > LONGEST_LINK * 20) return '';
    const { href } = window.location;
    const page = href.includes('#') ? href.slice(0, href.indexOf('#')) : href;
    return page + levelFragment({ title: opened.text.title, rows, hex: opened.hex });
}

// Addresses past this many characters are more than browsers and the
// places links are sent to take whole.
const LONGEST_LINK = 100_000;

function showLink() {
    let link = levelLink();
    if (link !== null && (link === '' || link.length > LONGEST_LINK)) {
        link = null;
        openedView.shared.textContent = 'This map is too large to be carried in a link.';
    }
    openedView.link.hidden = link === null;
    openedView.copyLink.setAttribute('aria-disabled', String(link === null));
    if (link !== null) openedView.link.href = link;
}

// Copied from inside the dialog, which is modal.
const copyText = (text) => copyToClipboard(text, openedView.dialog);

async function shareCommand(button) {
    const mine = opened;
    if (button === openedView.copyLink) {
        const link = levelLink();
        if (!link || link.length > LONGEST_LINK) return;
        await copyText(link);
        if (opened === mine) openedView.shared.textContent = 'The link to this level was copied.';
    } else if (button === openedView.copyText) {
        const text = await opened.levelText();
        if (opened !== mine) return;
        await copyText(text);
        openedView.shared.textContent = 'The level\'s text, as it stands in the set, was copied.';
    } else if (button === openedView.copyMoves) {
        await copyText(writeMoves(opened.game.done));
        if (opened === mine) {
            openedView.shared.textContent = `Your ${plural(opened.game.done.length, 'move', 'moves')} were copied as a solution line.`;
        }
    }
}

// On a narrow screen the map takes what is left above the pad, so that
// both are in view together.
function fitAbovePad() {
    const { dialog, board, play } = openedView;
    if (!opened || !opened.game || !window.matchMedia('(max-width: 760px)').matches) {
        board.style.removeProperty('--room-above-pad');
        return;
    }
    const head = dialog.querySelector('.opened-head').getBoundingClientRect().height;
    const body = getComputedStyle(dialog.querySelector('.opened-body'));
    const gaps = parseFloat(body.paddingTop) + parseFloat(body.rowGap || body.gap || '0');
    const pad = openedView.pad.getBoundingClientRect();
    const top = play.getBoundingClientRect().top;
    // The play section's part from its top to the pad's bottom stays in view below the map.
    const zoomBar = openedView.zoom.hidden ? 0 : openedView.zoom.getBoundingClientRect().height + 8;
    const under = pad.bottom - top + zoomBar;
    board.style.setProperty('--room-above-pad', `${Math.max(96, dialog.clientHeight - head - gaps - under - 8)}px`);
}

window.addEventListener('resize', () => {
    if (opened && openedView.dialog.open) fitAbovePad();
});

function closePuzzle() {
    stopReplay();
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
    if (button.getAttribute('aria-disabled') === 'true') return;
    if (button === openedView.previous || button === openedView.next) {
        openNeighbour(button === openedView.next ? 1 : -1);
        return;
    }
    if ([openedView.copyLink, openedView.copyText, openedView.copyMoves].includes(button)) {
        shareCommand(button);
        return;
    }
    if (replayCommand(button)) return;
    if (opened.zoom) {
        const zoomWhat = button.dataset.pan ??
            { 'opened-zoom-in': 'in', 'opened-zoom-out': 'out', 'opened-zoom-fit': 'fit' }[button.id];
        if (zoomWhat) zoomCommand(zoomWhat);
        return;
    }
    if (!opened.game) return;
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
