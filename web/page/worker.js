// SPDX-License-Identifier: MIT
// The page's worker: it holds the collection in the cratewise package (the
// library, in WebAssembly), reads from it every fact the page shows (the
// header, each puzzle's lines, title, author, grid, player, variant,
// problems and identity, every file's name and bytes), narrows the puzzles
// for the filter, and writes the zip, so
// that the page itself never waits on any of it. The package decides
// everything about groups, lines, the header, names, files and the zip;
// this file only asks and moves what it is given.
import { DEFAULT_EXTENSION, Format, Key, load as loadCollection, OutOfMemory, Variant } from 'cratewise';
import { decodeLine, latin1, shownLine } from './text.js';

/* global CELL_KIND_OF_BYTE, CELL_FLOOR, CELL_NOTHING, CELL_WALL */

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

// Whether every puzzle of the set is Hexoban, as the library reads each;
// the first that is not settles it.
function allHexoban(puzzles) {
    if (puzzles.length === 0) return false;
    for (const puzzle of puzzles) if (puzzle.variant !== Variant.HEXOBAN) return false;
    return true;
}

// The files' names, and the size of their zip, which the page needs to
// know before the zip is asked for; none when the library finds that the
// extension gives names that cannot be written (extension null: the
// default one).
function names(collection, typed) {
    const extension = typed ?? DEFAULT_EXTENSION;
    const stem = collection.stem;
    if (collection.puzzles.length > 0 && !collection.extensionIsSafe(extension)) {
        return { safe: false, extension: typed, names: new Uint8Array(0), nameLength: 0, nameStride: 1, stem, zipSize: 0 };
    }
    const table = collection.fileNameTable(extension);
    return { safe: true, extension: typed, names: table.bytes, nameLength: table.length, nameStride: table.stride, stem,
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
    const hexoban = allHexoban(collection.puzzles);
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
    postMessage({ type: 'names', id, ...named }, [named.names.buffer]);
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

// The raster picture of a map of width by height cells: the part of it
// shown (all, or its first columns or rows when it is far wider than high
// or the other way), each pixel a square of `block` cells showing the most
// telling of them (cell_kinds.js numbers the kinds so). Floor is drawn
// between a row's first and last wall, so the outside of the walls mostly
// stays empty, in time linear in the map's cells whatever its size.
function mapRaster(puzzle, width, height) {
    const shownWidth = Math.min(width, height * RASTER_SHAPE);
    const shownHeight = Math.min(height, width * RASTER_SHAPE);
    const block = Math.max(1, Math.ceil(Math.max(shownWidth, shownHeight) / RASTER_SIDE));
    const columns = Math.max(1, Math.ceil(shownWidth / block));
    const rows = Math.max(1, Math.ceil(shownHeight / block));
    const kinds = new Uint8Array(columns * rows);
    const grid = puzzle.grid;
    for (let r = 0; r < grid.length && r < shownHeight; ++r) {
        const row = grid[r].map((byte) => CELL_KIND_OF_BYTE[byte]);
        const firstWall = row.indexOf(CELL_WALL);
        const lastWall = row.lastIndexOf(CELL_WALL);
        const at = Math.floor(r / block) * columns;
        const length = Math.min(row.length, shownWidth);
        for (let c = 0; c < length; ++c) {
            let kind = row[c];
            if (kind === CELL_FLOOR && (c < firstWall || c > lastWall)) kind = CELL_NOTHING;
            const pixel = at + Math.floor(c / block);
            if (kind > kinds[pixel]) kinds[pixel] = kind;
        }
    }
    return { columns, rows, block, shownWidth, shownHeight, kinds };
}

const shownOrNull = (bytes) => (bytes === null ? null : shownLine(bytes));

// What the cards of a page of puzzles show, in one answer: for each, its
// title and author, the lines above and below its map as they stand, its
// grid (the library's, one Latin-1 character a cell) and player, the map's
// facts, its variant, its problems and its identity.
function texts(id, wanted, print) {
    if (!loaded(id)) return;
    const { puzzles } = input.collection;
    const cards = Array.from(wanted, (k) => {
        const puzzle = puzzles.at(k);
        const { width, height } = puzzle;
        // A map over the budget comes as its raster picture alone; its grid
        // is asked for when it is copied or opened.
        const small = width * height <= CELL_BUDGET;
        return {
            title: shownOrNull(puzzle.title),
            author: shownOrNull(puzzle.author),
            above: puzzle.lines('above_map', { trimBlank: true }).map(shownLine),
            rows: small ? puzzle.grid.map(latin1) : null,
            player: puzzle.player,
            raster: small ? null : mapRaster(puzzle, width, height),
            below: puzzle.lines('below_map', { trimBlank: true }).map(shownLine),
            width,
            height,
            boxes: puzzle.boxes,
            goals: puzzle.goals,
            players: puzzle.players,
            variant: puzzle.variantName,
            hex: puzzle.variant === Variant.HEXOBAN,
            problems: puzzle.problemNames.map((name, i) => ({ name, text: puzzle.problemTexts[i] })),
            identity: puzzle.identity,
            solution: solutionOf(puzzle),
        };
    });
    postMessage({ type: 'texts', id, puzzles: wanted, cards, print });
}

// The value of a puzzle's "Solution:" key as the library reads it, lines
// and all, or null: never cut, as its every move counts.
function solutionOf(puzzle) {
    const value = puzzle.key(Key.SOLUTION);
    return value === null ? null : decodeLine(value);
}

// Puzzle k's text as it stands in the set, its title, comments and notes
// with it, decoded as the cards decode a line.
function levelText(id, k) {
    if (!loaded(id) || k >= input.collection.puzzles.length) return;
    const text = decodeLine(input.collection.puzzles.at(k).partBytes('whole'));
    postMessage({ type: 'level-text', id, puzzle: k, text });
}

// The grid of puzzle k, whatever its size, and the map's rows as the text
// holds them, for copying.
function map(id, k) {
    if (!loaded(id) || k >= input.collection.puzzles.length) return;
    const puzzle = input.collection.puzzles.at(k);
    postMessage({ type: 'map', id, puzzle: k, rows: puzzle.grid.map(latin1), text: puzzle.mapRows.map(latin1) });
}

// One puzzle's file, as the library gives its bytes.
function file(id, k) {
    if (!loaded(id) || !input.collection.splits || k >= input.collection.puzzles.length) return;
    const puzzle = input.collection.puzzles.at(k);
    const bytes = puzzle.fileBytes();
    const name = puzzle.fileName(input.extension ?? DEFAULT_EXTENSION);
    postMessage({ type: 'file', id, puzzle: k, name, bytes }, [bytes.buffer]);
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
    const stream = collection.zipStream(extension ?? DEFAULT_EXTENSION, {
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
        postMessage({ type: 'zip', id, blob, saved: Boolean(target), name: `${collection.stem}.zip`,
                      extension: extension ?? DEFAULT_EXTENSION,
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
        } else if (message.type === 'level-text') {
            levelText(message.id, message.puzzle);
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
