// SPDX-License-Identifier: MIT
// A map too large to be read whole (thousands of cells a side), shown in
// the opened card at a scale that can be read, zoomed in and out and moved
// about by buttons, keys and dragging. Only the part in view is drawn, one
// canvas the size of the board, each of its pixels the cell under it: the
// cost is the board's pixels, whatever the map's size. The whole map at
// once is drawn by puzzle_view.js, which is where "Fit" goes back to.
'use strict';

/* global cellKind, rasterColours, CELL_FLOOR, CELL_GOAL, CELL_NOTHING, CELL_WALL, CELL_PLAYER, CELL_PLAYER_ON_GOAL,
   HEX_ROW_STEP, HEX_HEIGHT */

// Pixels a cell is drawn in when a map is opened too large to read whole,
// and the largest and smallest the zoom goes to.
const READABLE_CELL = 16;
const LARGEST_CELL = 64;
const ZOOM_STEP = 2;
// Below this many pixels a cell the whole map is no more than texture.
const SMALLEST_READABLE = 2;

// The map's cells as kinds, row by row, floor outside a row's walls as
// nothing (as the whole picture draws it), and where the player is.
function zoomMap(rows, hex) {
    const width = rows.reduce((longest, row) => Math.max(longest, row.length), 0);
    const kinds = new Uint8Array(width * rows.length);
    let player = null;
    rows.forEach((row, r) => {
        const first = row.indexOf('#');
        const last = row.lastIndexOf('#');
        for (let c = 0; c < row.length; ++c) {
            let kind = cellKind(row[c]);
            if (kind === CELL_FLOOR && (c < first || c > last)) kind = CELL_NOTHING;
            kinds[r * width + c] = kind;
            if (row[c] === '@' || row[c] === '+') player = { row: r, column: c };
        }
    });
    const unitWidth = hex ? width + 1 : width;
    const unitHeight = hex ? (rows.length - 1) * HEX_ROW_STEP + HEX_HEIGHT : rows.length;
    return { kinds, width, height: rows.length, hex, unitWidth, unitHeight, player, scale: 0, x: 0, y: 0 };
}

// The scale at which the whole map fits the board, in pixels a unit.
function fitScale(zoom, board) {
    return Math.min(board.clientWidth / zoom.unitWidth, board.clientHeight / zoom.unitHeight);
}

// Whether the map, fitted, is too small to read: it then opens zoomed in.
function opensZoomed(zoom, board) {
    return fitScale(zoom, board) < SMALLEST_READABLE;
}

// Keeps the view on the map: the view's top left corner, in map units,
// within what lets the map fill the board.
function clampView(zoom, board) {
    const viewWidth = board.clientWidth / zoom.scale;
    const viewHeight = board.clientHeight / zoom.scale;
    const clamp = (value, view, whole) => (view >= whole ? (whole - view) / 2 : Math.min(Math.max(0, value), whole - view));
    zoom.x = clamp(zoom.x, viewWidth, zoom.unitWidth);
    zoom.y = clamp(zoom.y, viewHeight, zoom.unitHeight);
}

// The view centred on the player (or the middle of the map) at a readable scale.
function zoomToReadable(zoom, board) {
    zoom.scale = READABLE_CELL;
    const rowStep = zoom.hex ? HEX_ROW_STEP : 1;
    const [cx, cy] = zoom.player
        ? [zoom.player.column + (zoom.hex ? 1 : 0.5), zoom.player.row * rowStep + 0.5]
        : [zoom.unitWidth / 2, zoom.unitHeight / 2];
    zoom.x = cx - board.clientWidth / zoom.scale / 2;
    zoom.y = cy - board.clientHeight / zoom.scale / 2;
    clampView(zoom, board);
}

// Zoomed in or out by factor, the point (px, py) of the board (its middle
// unless given) staying where it is. False when the scale would pass its
// limits, or go below the whole map's, which "Fit" draws.
function zoomBy(zoom, board, factor, px = board.clientWidth / 2, py = board.clientHeight / 2) {
    const fit = fitScale(zoom, board);
    const scale = Math.min(LARGEST_CELL, Math.max(fit, zoom.scale * factor));
    if (scale === zoom.scale) return false;
    zoom.x += px / zoom.scale - px / scale;
    zoom.y += py / zoom.scale - py / scale;
    zoom.scale = scale;
    clampView(zoom, board);
    return true;
}

// Moved by dx, dy pixels of the board.
function panBy(zoom, board, dx, dy) {
    zoom.x += dx / zoom.scale;
    zoom.y += dy / zoom.scale;
    clampView(zoom, board);
}

// The part of the map in view drawn on a canvas as large as the board, in
// device pixels: each pixel takes the kind of the cell under it, a goal,
// box or player drawn in the shape of its tile on its floor.
function drawZoomed(zoom, board, label) {
    const ratio = window.devicePixelRatio || 1;
    const columns = Math.max(1, Math.round(board.clientWidth * ratio));
    const lines = Math.max(1, Math.round(board.clientHeight * ratio));
    const unitsPerPixel = 1 / (zoom.scale * ratio);
    const rowStep = zoom.hex ? HEX_ROW_STEP : 1;
    const cellWidth = zoom.hex ? 2 : 1;
    // Each column of pixels: the map column it falls in and how far across
    // that cell it is; for Hexoban, the tile's own column (the one of the
    // two under it that is not the space between tiles).
    const columnAt = new Int32Array(columns);
    const across = new Float32Array(columns);
    for (let i = 0; i < columns; ++i) {
        const u = zoom.x + (i + 0.5) * unitsPerPixel;
        columnAt[i] = Math.floor(u);
        across[i] = u - Math.floor(u);
    }
    const image = new ImageData(columns, lines);
    const pixels = new Uint32Array(image.data.buffer);
    const packed = rasterColours().map(([red, green, blue, alpha]) =>
        new Uint32Array(new Uint8Array([red, green, blue, alpha]).buffer)[0]);
    const { kinds, width, height } = zoom;
    for (let j = 0; j < lines; ++j) {
        const v = zoom.y + (j + 0.5) * unitsPerPixel;
        const r = Math.floor(v / rowStep);
        if (r < 0 || r >= height) continue;
        const down = (v - r * rowStep) / (zoom.hex ? HEX_HEIGHT : 1);
        const base = r * width;
        for (let i = 0; i < columns; ++i) {
            const c = columnAt[i];
            let fraction = across[i];
            let kind = c >= 0 && c < width ? kinds[base + c] : CELL_NOTHING;
            if (zoom.hex && c > 0 && c <= width) {
                const left = kinds[base + c - 1];
                if (left > kind || c === width) {
                    kind = left;
                    fraction += 1;
                }
            }
            if (kind === CELL_NOTHING) continue;
            const x = fraction / cellWidth;
            if (kind >= CELL_GOAL) {
                // Drawn as the tiles draw them: a goal a small disc, a box a
                // square, the player a disc, each on its floor.
                const dx = x - 0.5;
                const dy = down - 0.5;
                const round = dx * dx + dy * dy;
                const inside = kind === CELL_GOAL ? round <= 0.04
                    : kind >= CELL_PLAYER ? round <= 0.1156
                        : Math.abs(dx) <= 0.38 && Math.abs(dy) <= 0.38;
                if (!inside) kind = kind === CELL_PLAYER_ON_GOAL && round <= 0.1936 ? CELL_GOAL : CELL_FLOOR;
            } else if (kind === CELL_WALL && zoom.scale * ratio >= 8) {
                // Walls keep a line between them, so that they can be counted.
                if (x < 0.06 || down < 0.06) kind = CELL_FLOOR;
            }
            pixels[j * columns + i] = packed[kind];
        }
    }
    const canvas = document.createElement('canvas');
    canvas.width = columns;
    canvas.height = lines;
    canvas.style.width = `${board.clientWidth}px`;
    canvas.style.height = `${board.clientHeight}px`;
    canvas.setAttribute('role', 'img');
    canvas.setAttribute('aria-label', label);
    canvas.getContext('2d').putImageData(image, 0, 0);
    return canvas;
}

// What part of the map is in view, in words: the columns and rows.
function zoomViewText(zoom, board) {
    const rowStep = zoom.hex ? HEX_ROW_STEP : 1;
    const tile = zoom.hex ? 2 : 1;
    const firstColumn = Math.max(0, Math.floor(zoom.x / tile)) + 1;
    const lastColumn = Math.min(Math.ceil(zoom.unitWidth / tile), Math.ceil((zoom.x + board.clientWidth / zoom.scale) / tile));
    const firstRow = Math.max(0, Math.floor(zoom.y / rowStep)) + 1;
    const lastRow = Math.min(zoom.height, Math.ceil((zoom.y + board.clientHeight / zoom.scale) / rowStep));
    return `Columns ${firstColumn}–${lastColumn}, rows ${firstRow}–${lastRow}, ${Math.round(zoom.scale)} pixels a cell`;
}
