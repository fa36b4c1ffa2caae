// SPDX-License-Identifier: MIT
// The page's worker: it holds the collection in the cratewise package (the
// library, in WebAssembly), reads from it every fact the page shows (the
// header, each puzzle's lines, its map's rows and facts, every file's name
// and bytes), narrows the puzzles for the filter, and writes the zip, so
// that the page itself never waits on any of it. The package decides
// everything about groups, lines, the header, names, files and the zip;
// this file only asks and moves what it is given.
import { Format, load as loadCollection, OutOfMemory } from 'cratewise';
import { decodeLine, latin1, shownLine } from './text.js';

const PROGRESS_INTERVAL_MS = 100;
// Pieces of the zip are put into its Blob this many bytes at a time, so
// that the worker holds no more of it than that.
const BLOB_PIECE = 64 << 20;

// The collection now loaded, with what the page has asked of it.
let input = null;
// The zip being written, to be cancelled.
let zipping = null;

function progress(id, phase, done, total) {
    postMessage({ type: 'progress', id, phase, done, total });
}

// The collection of request id, once read; null for any other.
function loaded(id) {
    return input && input.id === id && input.collection ? input : null;
}

function freeInput() {
    input?.collection?.free();
    input = null;
}

// Whether every map of the set is written in Hexoban's layout; the first
// map that is not settles it.
function hexobanLayout(puzzles) {
    if (puzzles.length === 0) return false;
    for (const puzzle of puzzles) if (!puzzle.isHexoban) return false;
    return true;
}

// The files' names, and the size of their zip, which the page needs to
// know before the zip is asked for.
function names(collection, extension) {
    const table = collection.fileNameTable(extension);
    return { names: table.bytes, nameLength: table.length, nameStride: table.stride, stem: collection.stem,
             zipSize: collection.splits ? collection.zipSize(extension) : 0 };
}

async function load(id, source, inputName, extension) {
    freeInput();
    const mine = { id, collection: null, extension };
    input = mine;
    const started = performance.now();
    let reported = started;
    // The package reads the file, then analyses it; its progress tells when.
    let read = started;
    const collection = await loadCollection(source, {
        name: inputName,
        onProgress: ({ phase, done, total }) => {
            const now = performance.now();
            if (phase === 'analysing') read = now;
            if (phase !== 'reading' || now - reported > PROGRESS_INTERVAL_MS) {
                reported = now;
                progress(id, phase, done, total);
            }
        },
    });
    if (input !== mine) {
        collection.free();
        return;
    }
    mine.collection = collection;
    const hexoban = hexobanLayout(collection.puzzles);
    const analysed = performance.now();
    const named = names(collection, extension);
    const header = collection.header;
    postMessage(
        {
            type: 'layout', id, size: collection.size, splits: collection.splits, count: collection.puzzles.length,
            otherFormat: collection.format === Format.TEXT ? null : collection.formatText,
            header: header.length > 0 ? collection.headerLines().map(shownLine) : null, hexoban, ...named,
            timings: { read: read - started, analyse: analysed - read, names: performance.now() - analysed },
        },
        [named.names.buffer]);
}

function rename(id, extension) {
    if (!loaded(id)) return;
    input.extension = extension;
    const named = names(input.collection, extension);
    postMessage({ type: 'names', id, extension, ...named }, [named.names.buffer]);
}

const utf8Strict = new TextDecoder('utf-8', { fatal: true });

// A part's text for the filter, each line decoded as the cards decode it.
// Most parts are UTF-8 throughout and are decoded at once, line ends and
// all: a query, typed on one line, matches the same either way.
function partText(puzzle, which) {
    try {
        return utf8Strict.decode(puzzle.partBytes(which));
    } catch {
        return puzzle.lines(which).map(decodeLine).join('\n');
    }
}

// The latest query asked for; a filter still running for an older one stops.
let filterRequest = 0;

// Puzzles whose title, comment or note text holds the query, without
// regard to case. A long search reports its progress and lets other
// requests in now and then, as the zip does.
async function filter(id, query) {
    if (!loaded(id)) return;
    const mine = ++filterRequest;
    const needle = query.toLocaleLowerCase();
    const { puzzles } = input.collection;
    const count = puzzles.length;
    const matches = [];
    let paused = performance.now();
    for (let k = 0; k < count; ++k) {
        const puzzle = puzzles.at(k);
        const part = (which) => partText(puzzle, which);
        const text = `${part('above_map')}\n${part('below_map')}`;
        if (text.toLocaleLowerCase().includes(needle)) matches.push(k);
        if ((k & 1023) === 1023 && performance.now() - paused > PROGRESS_INTERVAL_MS) {
            progress(id, 'filtering', k + 1, count);
            await new Promise((resume) => setTimeout(resume, 0));
            if (mine !== filterRequest || !loaded(id)) return;
            paused = performance.now();
        }
    }
    const result = Uint32Array.from(matches);
    postMessage({ type: 'filter', id, query, matches: result }, [result.buffer]);
}

// A map of more cells than this (its width times its height, as the
// library gives them) is not drawn tile by tile, which would cost more
// than its card's 300 by 440 pixels can show: 10,000 cells is a map of 100
// by 100, a tile of about 3 pixels on a card. A larger map is drawn as one
// raster picture of at most RASTER_SIDE pixels a side, about the width of
// its place on the card, so that it is drawn larger, never with pixels
// left out.
const CELL_BUDGET = 10_000;
const RASTER_SIDE = 256;
// A raster picture is at most this many times as wide as it is high, or as
// high as it is wide: a map of 200,000 by 3 is shown by its first columns,
// which can be seen, rather than whole as a line a hundredth of a pixel high.
const RASTER_SHAPE = 6;
// What a raster pixel shows, the later the more it is worth showing when
// a pixel stands for several cells: nothing, floor, wall, goal, box, box
// on a goal, player, player on a goal.
const RASTER_KIND = new Uint8Array(256);
[[' ', 1], ['-', 1], ['_', 1], ['#', 2], ['.', 3], ['$', 4], ['*', 5], ['@', 6], ['+', 7]]
    .forEach(([ch, kind]) => { RASTER_KIND[ch.charCodeAt(0)] = kind; });
const RASTER_FLOOR = 1;
const WALL = '#'.charCodeAt(0);

// The raster picture of a map of width by height cells: the part of it
// shown (all, or its first columns or rows when it is far wider than high
// or the other way), each pixel a square of `block` cells showing the most
// telling of them. Floor is drawn between a row's first and last wall, so
// the outside of the walls mostly stays empty, in time linear in the map's
// bytes whatever its size.
function mapRaster(puzzle, width, height) {
    const shownWidth = Math.min(width, height * RASTER_SHAPE);
    const shownHeight = Math.min(height, width * RASTER_SHAPE);
    const block = Math.max(1, Math.ceil(Math.max(shownWidth, shownHeight) / RASTER_SIDE));
    const columns = Math.max(1, Math.ceil(shownWidth / block));
    const rows = Math.max(1, Math.ceil(shownHeight / block));
    const kinds = new Uint8Array(columns * rows);
    const mapRows = puzzle.mapRows;
    for (let r = 0; r < mapRows.length && r < shownHeight; ++r) {
        const text = mapRows[r];
        const firstWall = text.indexOf(WALL);
        const lastWall = text.lastIndexOf(WALL);
        const at = Math.floor(r / block) * columns;
        const length = Math.min(text.length, shownWidth);
        for (let c = 0; c < length; ++c) {
            let kind = RASTER_KIND[text[c]];
            if (kind === RASTER_FLOOR && (c < firstWall || c > lastWall)) kind = 0;
            const pixel = at + Math.floor(c / block);
            if (kind > kinds[pixel]) kinds[pixel] = kind;
        }
    }
    return { columns, rows, block, shownWidth, shownHeight, kinds };
}

// What the cards of a page of puzzles show, in one answer: for each, the
// lines above and below its map, its map rows and the map's facts.
function texts(id, wanted, print) {
    if (!loaded(id)) return;
    const { puzzles } = input.collection;
    const cards = Array.from(wanted, (k) => {
        const puzzle = puzzles.at(k);
        const { width, height } = puzzle;
        // A map over the budget comes as its raster picture alone; its rows
        // are asked for when it is copied or opened.
        const small = width * height <= CELL_BUDGET;
        return {
            above: puzzle.lines('above_map', { trimBlank: true }).map(shownLine),
            rows: small ? puzzle.mapRows.map(latin1) : null,
            raster: small ? null : mapRaster(puzzle, width, height),
            below: puzzle.lines('below_map', { trimBlank: true }).map(shownLine),
            width,
            height,
            boxes: puzzle.boxes,
        };
    });
    postMessage({ type: 'texts', id, puzzles: wanted, cards, print });
}

// The map rows of puzzle k, whatever its size (map bytes are ASCII).
function map(id, k) {
    if (!loaded(id) || k >= input.collection.puzzles.length) return;
    postMessage({ type: 'map', id, puzzle: k, rows: input.collection.puzzles.at(k).mapRows.map(latin1) });
}

// The name of a file that is handed out alone: never one with a part that
// a browser would take for a folder. (The zip refuses such names itself.)
function entryName(puzzle, extension) {
    const name = puzzle.fileName(extension);
    if (/[/\\\0]/.test(name)) throw new Error(`'${name}' cannot be a file's name.`);
    return name;
}

// One puzzle's file, as the library gives its bytes.
function file(id, k) {
    if (!loaded(id) || !input.collection.splits || k >= input.collection.puzzles.length) return;
    const puzzle = input.collection.puzzles.at(k);
    const bytes = puzzle.fileBytes();
    postMessage({ type: 'file', id, puzzle: k, name: entryName(puzzle, input.extension), bytes }, [bytes.buffer]);
}

class TooLarge extends Error {}
class Cancelled extends Error {}

// The zip of exactly the tool's files, as the package writes it: streamed
// into the file the user picked where the page could ask for one, and
// otherwise gathered into a Blob, a large piece at a time, so that the
// worker never holds the whole zip. Progress is reported as files go in;
// cancelling stops it at the next block.
async function buildZip(id, target, extension) {
    if (!loaded(id) || !input.collection.splits) throw new Error('This collection gives no files.');
    const { collection } = input;
    const started = performance.now();
    const count = collection.puzzles.length;
    let reported = started;
    const mine = { id, cancelled: false, reader: null, writable: null };
    const stream = collection.zipStream(extension, {
        onProgress: (done) => {
            const now = performance.now();
            if (!mine.cancelled && now - reported > PROGRESS_INTERVAL_MS) {
                reported = now;
                progress(id, 'zipping', done, count);
            }
        },
    });
    zipping = mine;
    try {
        let written = 0;
        let blob = null;
        if (target) {
            mine.writable = await target.createWritable();
            const writer = mine.writable.getWriter();
            mine.reader = stream.getReader();
            for (;;) {
                const { done, value } = await mine.reader.read();
                if (mine.cancelled) throw new Cancelled();
                if (done) break;
                await writer.write(value);
                written += value.length;
            }
            await writer.close();
        } else {
            const pieces = [];
            let pending = 0;
            blob = new Blob([], { type: 'application/zip' });
            mine.reader = stream.getReader();
            for (;;) {
                const { done, value } = await mine.reader.read();
                if (mine.cancelled) throw new Cancelled();
                if (!done) {
                    pieces.push(value);
                    pending += value.length;
                    written += value.length;
                }
                if (done || pending >= BLOB_PIECE) {
                    blob = new Blob([blob, ...pieces], { type: 'application/zip' });
                    pieces.length = 0;
                    pending = 0;
                }
                if (done) break;
            }
            if (blob.size !== written) throw new TooLarge();
        }
        postMessage({ type: 'zip', id, blob, saved: Boolean(target), name: `${collection.stem}.zip`, extension,
                      files: count, bytes: written, milliseconds: performance.now() - started });
    } catch (error) {
        mine.reader?.cancel().catch(() => {});
        if (mine.writable) await mine.writable.abort().catch(() => {});
        if (error instanceof Cancelled) {
            postMessage({ type: 'zip-cancelled', id });
            return;
        }
        // A Blob the browser cannot keep fails as it is made.
        if (error instanceof OutOfMemory || error?.name === 'QuotaExceededError' || error instanceof RangeError) {
            throw new TooLarge();
        }
        throw error;
    } finally {
        if (zipping === mine) zipping = null;
    }
}

function cancelZip(id) {
    if (zipping && zipping.id === id) {
        zipping.cancelled = true;
        zipping.reader?.cancel().catch(() => {});
    }
}

onmessage = async (event) => {
    const message = event.data;
    try {
        if (message.type === 'load') {
            await load(message.id, message.source, message.inputName, message.extension);
        } else if (message.type === 'rename') {
            rename(message.id, message.extension);
        } else if (message.type === 'filter') {
            await filter(message.id, message.query);
        } else if (message.type === 'texts') {
            texts(message.id, message.puzzles, message.print === true);
        } else if (message.type === 'map') {
            map(message.id, message.puzzle);
        } else if (message.type === 'file') {
            file(message.id, message.puzzle);
        } else if (message.type === 'zip') {
            await buildZip(message.id, message.target, message.extension);
        } else if (message.type === 'cancel-zip') {
            cancelZip(message.id);
        }
    } catch (error) {
        if (message.type === 'load' && input && input.id === message.id) freeInput();
        postMessage({
            type: 'error', id: message.id, request: message.type,
            tooLarge: error instanceof TooLarge || error instanceof OutOfMemory,
            message: String(error && error.message ? error.message : error),
        });
    }
};
