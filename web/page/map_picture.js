// SPDX-License-Identifier: MIT
// A puzzle's grid drawn as an SVG picture with the usual tiles. Every
// wall, goal, box, box on a goal, player and player on a goal is one <use>
// element carrying its grid character in data-cell and its place in the grid
// in data-row and data-col; floor has no character of its own. Each puzzle
// is drawn by its own variant: Sokoban and Trioban maps on a square grid,
// Hexoban ones in hexagons, whose text puts a space after every tile and
// shifts alternate rows by one column, so each text column there is half a
// hexagon wide. The grid, its size and the variant come from the library;
// what each cell is drawn as, from cell_kinds.js.
'use strict';

/* global cellKind, CELL_FLOOR, CELL_GOAL, CELL_WALL, CELL_TILE_NAMES */
const HEX_HEIGHT = 4 / Math.sqrt(3);  // of a pointy-top hexagon two columns wide
const HEX_ROW_STEP = HEX_HEIGHT * 0.75;

// Floor is what can be reached from the player, a box or a goal without
// crossing a wall, so the outside of the walls stays empty.
function floorCells(rows, hex) {
    const inside = rows.map((row) => new Uint8Array(row.length));
    const stack = [];
    rows.forEach((row, r) => {
        for (let c = 0; c < row.length; ++c) {
            if (cellKind(row[c]) >= CELL_GOAL) stack.push([r, c]);
        }
    });
    const steps = hex ? [[0, 2], [0, -2], [1, 1], [1, -1], [-1, 1], [-1, -1]]
                      : [[0, 1], [0, -1], [1, 0], [-1, 0]];
    while (stack.length > 0) {
        const [r, c] = stack.pop();
        if (r < 0 || r >= rows.length || c < 0 || c >= rows[r].length) continue;
        if (inside[r][c] || cellKind(rows[r][c]) === CELL_WALL) continue;
        inside[r][c] = 1;
        for (const [dr, dc] of steps) stack.push([r + dr, c + dc]);
    }
    return inside;
}

// The SVG markup of a map: its grid's rows, drawn in a box of the map's
// width and height as the library gives them, with hexagons when hex is
// set (the puzzle's variant is Hexoban).
function drawMap(rows, { width: mapWidth, height: mapHeight, hex }, label) {
    const inside = floorCells(rows, hex);
    const prefix = hex ? 'cw-hex-' : 'cw-';
    const width = hex ? 2 : 1;
    const height = hex ? HEX_HEIGHT : 1;
    const floor = [];
    const cells = [];
    rows.forEach((row, r) => {
        for (let c = 0; c < row.length; ++c) {
            const ch = row[c];
            const kind = cellKind(ch);
            const tile = kind === CELL_FLOOR ? null : CELL_TILE_NAMES[kind];
            const x = c;
            const y = hex ? r * HEX_ROW_STEP : r;
            const place = `x="${x}" y="${y.toFixed(3)}" width="${width}" height="${height.toFixed(3)}"`;
            if (tile) {
                cells.push(`<use href="#${prefix}${tile}" ${place} data-cell="${ch}" ` +
                           `data-row="${r}" data-col="${c}"/>`);
            } else if (kind === CELL_FLOOR && inside[r][c]) {
                floor.push(`<use href="#${prefix}floor" ${place}/>`);
            }
        }
    });
    // A hexagon is two text columns wide, so the last column's reaches one past the text.
    const viewWidth = Math.max(hex ? mapWidth + 1 : mapWidth, 1);
    const viewHeight = Math.max(hex ? (mapHeight - 1) * HEX_ROW_STEP + HEX_HEIGHT : mapHeight, 1);
    return `<svg xmlns="http://www.w3.org/2000/svg" role="img" viewBox="0 0 ${viewWidth} ` +
           `${viewHeight.toFixed(3)}" preserveAspectRatio="xMidYMid meet" data-grid="${hex ? 'hexagons' : 'squares'}">` +
           `<title>${label}</title>${floor.join('')}${cells.join('')}</svg>`;
}

// The colours of the kinds of cell (cell_kinds.js) in a picture drawn as
// pixels, from the stylesheet: nothing, floor, wall, goal, box, box on a
// goal, player, player on a goal.
const RASTER_COLOURS = [null, '--floor', '--wall', '--goal', '--box', '--box-on-goal', '--player', '--player'];

function rasterColours() {
    const style = getComputedStyle(document.documentElement);
    return RASTER_COLOURS.map((name) => {
        if (name === null) return [0, 0, 0, 0];
        const hex = style.getPropertyValue(name).trim().replace('#', '');
        return [0, 2, 4].map((at) => parseInt(hex.slice(at, at + 2), 16)).concat(255);
    });
}

// The SVG markup of a map too large to be drawn tile by tile: the worker's
// raster picture of it, one pixel a square of `block` cells, as one image
// stretched to the cells it stands for (a Hexoban row is a hexagon's row
// step high), so the card's picture costs its pixels and no more.
function drawRaster(raster, hex, label) {
    const { columns, rows, block, kinds } = raster;
    const canvas = document.createElement('canvas');
    canvas.width = columns;
    canvas.height = rows;
    const context = canvas.getContext('2d');
    const image = context.createImageData(columns, rows);
    const colours = rasterColours();
    for (let i = 0; i < kinds.length; ++i) image.data.set(colours[kinds[i]], 4 * i);
    context.putImageData(image, 0, 0);
    const viewWidth = columns * block;
    const viewHeight = rows * block * (hex ? HEX_ROW_STEP : 1);
    return `<svg xmlns="http://www.w3.org/2000/svg" role="img" viewBox="0 0 ${viewWidth} ` +
           `${viewHeight.toFixed(3)}" preserveAspectRatio="xMidYMid meet" data-grid="${hex ? 'hexagons' : 'squares'}">` +
           `<title>${label}</title>` +
           `<image href="${canvas.toDataURL()}" width="${viewWidth}" height="${viewHeight.toFixed(3)}" ` +
           'preserveAspectRatio="none" style="image-rendering:pixelated"/></svg>';
}

// The size a map's facts give, in tiles: a Hexoban row's tiles stand in
// every other text column.
function mapColumns(width, hex) {
    return hex ? Math.ceil(width / 2) : width;
}

// The tiles, once for the whole page; colours come from the stylesheet.
const HEX_POINTS = `1,0 2,${(HEX_HEIGHT / 4).toFixed(3)} 2,${(HEX_HEIGHT * 0.75).toFixed(3)} ` +
                   `1,${HEX_HEIGHT.toFixed(3)} 0,${(HEX_HEIGHT * 0.75).toFixed(3)} 0,${(HEX_HEIGHT / 4).toFixed(3)}`;

function tileDefinitions() {
    const square = (id, inner) =>
        `<symbol id="cw-${id}" viewBox="0 0 1 1"><rect class="tile-floor" width="1" height="1"/>${inner}</symbol>`;
    const hexagon = (id, inner) =>
        `<symbol id="cw-hex-${id}" viewBox="0 0 2 ${HEX_HEIGHT.toFixed(3)}">` +
        `<polygon class="tile-floor" points="${HEX_POINTS}"/>` +
        `<g transform="translate(0.5 ${(HEX_HEIGHT / 2 - 0.5).toFixed(3)})">${inner}</g></symbol>`;
    const goal = '<circle class="tile-goal" cx="0.5" cy="0.5" r="0.2"/>';
    const inner = {
        floor: '',
        goal,
        box: '<rect class="tile-box" x="0.12" y="0.12" width="0.76" height="0.76" rx="0.12"/>' +
             '<path class="tile-box-mark" d="M0.3 0.3 L0.7 0.7 M0.7 0.3 L0.3 0.7"/>',
        'box-on-goal': '<rect class="tile-box-on-goal" x="0.12" y="0.12" width="0.76" height="0.76" rx="0.12"/>' +
                       '<circle class="tile-goal-on-box" cx="0.5" cy="0.5" r="0.2"/>',
        player: '<circle class="tile-player" cx="0.5" cy="0.5" r="0.34"/>',
        'player-on-goal': '<circle class="tile-goal" cx="0.5" cy="0.5" r="0.44"/>' +
                          '<circle class="tile-player" cx="0.5" cy="0.5" r="0.3"/>',
    };
    let defs = '<symbol id="cw-wall" viewBox="0 0 1 1"><rect class="tile-wall" width="1" height="1"/>' +
               '<rect class="tile-wall-face" x="0.08" y="0.08" width="0.84" height="0.84"/></symbol>' +
               `<symbol id="cw-hex-wall" viewBox="0 0 2 ${HEX_HEIGHT.toFixed(3)}">` +
               `<polygon class="tile-wall" points="${HEX_POINTS}"/></symbol>`;
    for (const [id, shape] of Object.entries(inner)) defs += square(id, shape) + hexagon(id, shape);
    return `<svg xmlns="http://www.w3.org/2000/svg" aria-hidden="true" focusable="false" ` +
           `style="position:absolute;width:0;height:0;overflow:hidden"><defs>${defs}</defs></svg>`;
}
