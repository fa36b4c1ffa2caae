// SPDX-License-Identifier: MIT
// The page's worker: it holds the collection's text in the WebAssembly
// library's memory and the collection the library makes of it, reads from
// that collection every fact the page shows (the header, each puzzle's
// lines, its map's rows and facts, every file's name and bytes), narrows
// the puzzles for the filter, and builds the zip, so that the page itself
// never waits on any of it. The library decides everything about groups,
// lines, the header, names and files; this file only asks and moves bytes.
'use strict';

/* global createCratewiseModule, fflate, decodeLine, shownLine, latin1,
   CRATEWISE_OK, CRATEWISE_ERROR_NO_MEMORY, CRATEWISE_ERROR_BUFFER_TOO_SMALL,
   CRATEWISE_PART_ABOVE_MAP, CRATEWISE_PART_MAP, CRATEWISE_PART_BELOW_MAP */

const PROGRESS_INTERVAL_MS = 100;
// wasm32 addresses 4 GiB; past about this much no collection and its
// tables fit, and the allocation is not worth trying.
const LARGEST_INPUT = 2 ** 32 - 2 ** 28;
// A size_t answer of the library's, on wasm32 (module.cpp checks its size).
const SIZE_BYTES = 4;
// External attributes of a zip entry made on Unix: a regular file, rw-r--r--.
const UNIX_PLAIN_FILE = (0o100644 << 16) >>> 0;

const utf8 = new TextEncoder();
const nameDecoder = new TextDecoder();

let library = null;
const libraryReady = createCratewiseModule().then((module) => {
    library = module;
});

// The collection now loaded: its text at `pointer`, and once analysed the
// library's collection at `collection`.
let input = null;

function heap() {
    return library.HEAPU8;
}

class TooLarge extends Error {}
// A load given up because another collection was chosen meanwhile.
class Superseded extends Error {}

// A wasm32 size_t or pointer the library wrote at `pointer`.
function sizeAt(pointer) {
    return new DataView(heap().buffer).getUint32(pointer, true);
}

function statusText(status) {
    const text = library._cratewise_status_text(status);
    let end = text;
    while (heap()[end] !== 0) ++end;
    return nameDecoder.decode(heap().subarray(text, end));
}

// An error for a status the library answered and the page has no
// message of its own for.
function libraryError(status, what) {
    if (status === CRATEWISE_ERROR_NO_MEMORY) return new TooLarge();
    return new Error(`The library answered "${statusText(status)}" ${what}.`);
}

function freeInput() {
    if (input) {
        if (input.collection) library._cratewise_collection_free(input.collection);
        library._free(input.pointer);
    }
    input = null;
}

// A NUL-terminated copy of a string in the library's memory; the caller frees it.
function cString(text) {
    const bytes = utf8.encode(text);
    const pointer = library._malloc(bytes.length + 1);
    if (!pointer) throw new TooLarge();
    heap().set(bytes, pointer);
    heap()[pointer + bytes.length] = 0;
    return pointer;
}

// Room in the library's memory for one size_t answer, freed after `use`.
function withSizeAnswer(use) {
    const pointer = library._malloc(SIZE_BYTES);
    if (!pointer) throw new TooLarge();
    try {
        return use(pointer);
    } finally {
        library._free(pointer);
    }
}

function progress(id, phase, done, total) {
    postMessage({ type: 'progress', id, phase, done, total });
}

// The collection of request id, once analysed; null for any other.
function loaded(id) {
    return input && input.id === id && input.collection ? input : null;
}

// Reads the file straight into one buffer of the library's memory: the
// only copy of the input the page makes. Stops when another load has
// replaced this one (and freed its buffer) while a read was awaited.
async function readInto(mine, source) {
    const reader = source.stream().getReader();
    let offset = 0;
    let reported = performance.now();
    for (;;) {
        const { done, value } = await reader.read();
        if (input !== mine) {
            reader.cancel();
            throw new Superseded();
        }
        if (done) break;
        if (offset + value.length > source.size) throw new Error('The file grew while it was read.');
        heap().set(value, mine.pointer + offset);
        offset += value.length;
        const now = performance.now();
        if (now - reported > PROGRESS_INTERVAL_MS) {
            reported = now;
            progress(mine.id, 'reading', offset, source.size);
        }
    }
    if (offset !== source.size) throw new Error('The file shrank while it was read.');
}

// The library's collection of the text, made once per load.
function analyse(pointer, size) {
    return withSizeAnswer((answer) => {
        const status = library._cratewise_collection_new(pointer, size, 0, answer, 0);
        if (status !== CRATEWISE_OK) throw libraryError(status, 'for the collection');
        return sizeAt(answer);
    });
}

// The lines from position begin to end of the loaded text, as the library
// cuts them, each decoded without its line end: cut when long for the
// cards and the header, whole for the filter.
function linesOf(begin, end, decode = shownLine) {
    const { collection, pointer } = input;
    const bytes = heap();
    const lines = [];
    for (let line = begin; line < end; line = library._cratewise_line_end(collection, line)) {
        const bodyEnd = library._cratewise_line_body_end(collection, line);
        lines.push(decode(bytes.subarray(pointer + line, pointer + bodyEnd)));
    }
    return lines;
}

// The lines of a part of puzzle k without the lines at either end that are
// blank as the library groups them: the blank line between a title and its
// map, the blank lines that open the text below a map.
function shownLines(k, part) {
    const { collection } = input;
    const end = library._cratewise_puzzle_end(collection, k, part);
    let begin = library._cratewise_puzzle_begin(collection, k, part);
    const blank = (line) => library._cratewise_line_is_blank(collection, line) !== 0;
    while (begin < end && blank(begin)) begin = library._cratewise_line_end(collection, begin);
    // The last line that is not blank, found going down from begin.
    let shownEnd = begin;
    for (let line = begin; line < end; line = library._cratewise_line_end(collection, line)) {
        if (!blank(line)) shownEnd = library._cratewise_line_end(collection, line);
    }
    return linesOf(begin, shownEnd);
}

// The map rows of puzzle k, without their line ends (map bytes are ASCII).
function mapRows(k) {
    const { collection, pointer } = input;
    const end = library._cratewise_puzzle_end(collection, k, CRATEWISE_PART_MAP);
    const bytes = heap();
    const rows = [];
    for (let row = library._cratewise_puzzle_begin(collection, k, CRATEWISE_PART_MAP); row < end;
         row = library._cratewise_line_end(collection, row)) {
        rows.push(latin1(bytes.subarray(pointer + row, pointer + library._cratewise_line_body_end(collection, row))));
    }
    return rows;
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

// The raster picture of puzzle k's map, of width by height cells: the part
// of it shown (all, or its first columns or rows when it is far wider than
// high or the other way), each pixel a square of `block` cells showing the
// most telling of them. Floor is drawn between a row's first and last wall,
// so the outside of the walls mostly stays empty, in time linear in the
// map's bytes whatever its size.
function mapRaster(k, width, height) {
    const { collection, pointer } = input;
    const shownWidth = Math.min(width, height * RASTER_SHAPE);
    const shownHeight = Math.min(height, width * RASTER_SHAPE);
    const block = Math.max(1, Math.ceil(Math.max(shownWidth, shownHeight) / RASTER_SIDE));
    const columns = Math.max(1, Math.ceil(shownWidth / block));
    const rows = Math.max(1, Math.ceil(shownHeight / block));
    const kinds = new Uint8Array(columns * rows);
    const end = library._cratewise_puzzle_end(collection, k, CRATEWISE_PART_MAP);
    const bytes = heap();
    let r = 0;
    for (let row = library._cratewise_puzzle_begin(collection, k, CRATEWISE_PART_MAP); row < end && r < shownHeight;
         row = library._cratewise_line_end(collection, row), ++r) {
        const text = bytes.subarray(pointer + row, pointer + library._cratewise_line_body_end(collection, row));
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

// Whether every map of the set is written in Hexoban's layout; the first
// map that is not settles it.
function hexobanLayout(collection, count) {
    if (count === 0) return false;
    for (let k = 0; k < count; ++k) {
        if (!library._cratewise_map_is_hexoban(collection, k)) return false;
    }
    return true;
}

// Every file name, each from the library, side by side in one buffer of
// `stride` bytes a name (all names of one count have the same length); and
// the zip's stem, from the library too.
function fileNames(inputName, extension, count) {
    const namePointer = cString(inputName);
    const extensionPointer = cString(extension);
    let buffer = 0;
    try {
        return withSizeAnswer((lengthPointer) => {
            // Sizes the answer when capacity is 0, writes it otherwise.
            const ask = (what, call, capacity) => {
                const status = call();
                if (status !== CRATEWISE_OK && !(status === CRATEWISE_ERROR_BUFFER_TOO_SMALL && capacity === 0)) {
                    throw libraryError(status, `for ${what}`);
                }
                return sizeAt(lengthPointer);
            };
            const stemCall = (at, capacity) => () =>
                library._cratewise_file_stem(namePointer, at, capacity, lengthPointer);
            const stemLength = ask('the zip\'s name', stemCall(0, 0), 0);
            buffer = library._malloc(stemLength + 1);
            if (!buffer) throw new TooLarge();
            ask('the zip\'s name', stemCall(buffer, stemLength + 1), stemLength + 1);
            const stem = nameDecoder.decode(heap().slice(buffer, buffer + stemLength));
            library._free(buffer);
            buffer = 0;
            if (count === 0) return { stem, bytes: new Uint8Array(0), length: 0, stride: 1 };

            const nameCall = (k, at, capacity) => () => library._cratewise_puzzle_file_name(
                namePointer, extensionPointer, BigInt(k), BigInt(count), at, capacity, lengthPointer);
            const length = ask('a file name', nameCall(1, 0, 0), 0);
            const stride = length + 1;
            buffer = library._malloc(count * stride);
            if (!buffer) throw new TooLarge();
            for (let k = 1; k <= count; ++k) ask('a file name', nameCall(k, buffer + (k - 1) * stride, stride), stride);
            return { stem, bytes: heap().slice(buffer, buffer + count * stride), length, stride };
        });
    } finally {
        for (const p of [namePointer, extensionPointer, buffer]) {
            if (p) library._free(p);
        }
    }
}

function nameAt(names, k) {
    return nameDecoder.decode(names.bytes.subarray(k * names.stride, k * names.stride + names.length));
}

// The name of a file that is handed out, in the zip or alone: never one
// with a part that an unzipper or a browser would take for a folder.
function entryName(names, k) {
    const name = nameAt(names, k);
    if (/[/\\\0]/.test(name)) throw new Error(`'${name}' cannot be a file's name.`);
    return name;
}

async function load(id, source, inputName, extension) {
    await libraryReady;
    freeInput();
    const started = performance.now();
    if (source.size > LARGEST_INPUT) throw new TooLarge();
    const pointer = library._malloc(Math.max(source.size, 1));
    if (!pointer) throw new TooLarge();
    input = { id, pointer, size: source.size, inputName, extension, collection: 0 };
    await readInto(input, source);
    const read = performance.now();
    progress(id, 'analysing', 0, source.size);
    const collection = analyse(pointer, source.size);
    Object.assign(input, {
        collection,
        count: library._cratewise_puzzle_count(collection),
        splits: library._cratewise_collection_splits(collection) !== 0,
        headerEnd: library._cratewise_collection_header_end(collection),
    });
    input.hexoban = hexobanLayout(collection, input.count);
    const analysed = performance.now();
    input.names = fileNames(inputName, extension, input.count);
    const named = performance.now();
    const names = input.names.bytes.slice();
    postMessage(
        {
            type: 'layout', id, size: source.size, splits: input.splits, count: input.count,
            header: input.headerEnd > 0 ? linesOf(0, input.headerEnd) : null, hexoban: input.hexoban,
            names, nameLength: input.names.length, nameStride: input.names.stride, stem: input.names.stem,
            timings: { read: read - started, analyse: analysed - read, names: named - analysed },
        },
        [names.buffer]);
}

function rename(id, extension) {
    if (!loaded(id)) return;
    input.extension = extension;
    input.names = fileNames(input.inputName, extension, input.count);
    const names = input.names.bytes.slice();
    postMessage({ type: 'names', id, names, nameLength: input.names.length,
                  nameStride: input.names.stride, stem: input.names.stem }, [names.buffer]);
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
    const { collection, count } = input;
    const matches = [];
    let paused = performance.now();
    for (let k = 0; k < count; ++k) {
        const part = (which) => linesOf(library._cratewise_puzzle_begin(collection, k, which),
                                        library._cratewise_puzzle_end(collection, k, which),
                                        decodeLine).join('\n');
        const text = `${part(CRATEWISE_PART_ABOVE_MAP)}\n${part(CRATEWISE_PART_BELOW_MAP)}`;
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

// One buffer in the library's memory that the files' bytes are copied
// into, one file at a time, grown when a file needs more.
class FileBuffer {
    constructor() {
        this.pointer = 0;
        this.capacity = 0;
    }
    // The bytes of puzzle k's file, as a view of the library's memory that
    // the next call (or any growth of that memory) replaces.
    fileBytes(collection, k, lengthPointer) {
        let status = library._cratewise_puzzle_file_bytes(collection, k, this.pointer, this.capacity, lengthPointer);
        if (status === CRATEWISE_ERROR_BUFFER_TOO_SMALL) {
            const needed = sizeAt(lengthPointer);
            this.free();
            // Twice what is needed, so a few files do not grow it each time.
            this.capacity = Math.max(needed, Math.min(2 * needed, LARGEST_INPUT));
            this.pointer = library._malloc(Math.max(this.capacity, 1));
            if (!this.pointer) {
                this.capacity = 0;
                throw new TooLarge();
            }
            status = library._cratewise_puzzle_file_bytes(collection, k, this.pointer, this.capacity, lengthPointer);
        }
        if (status !== CRATEWISE_OK) throw libraryError(status, `for the bytes of file ${k + 1}`);
        return heap().subarray(this.pointer, this.pointer + sizeAt(lengthPointer));
    }
    free() {
        if (this.pointer) library._free(this.pointer);
        this.pointer = 0;
        this.capacity = 0;
    }
}

// Collects the zip's pieces into large blocks: fewer parts for the Blob,
// and copies taken at once, so no piece refers to the library's memory.
class BlockSink {
    constructor() {
        this.parts = [];
        this.block = new Uint8Array(16 << 20);
        this.used = 0;
        this.total = 0;
    }
    add(chunk) {
        this.total += chunk.length;
        if (chunk.length > this.block.length - this.used) {
            this.flush();
            if (chunk.length > this.block.length) {
                this.parts.push(chunk.slice());
                return;
            }
        }
        this.block.set(chunk, this.used);
        this.used += chunk.length;
    }
    flush() {
        if (this.used > 0) this.parts.push(this.block.slice(0, this.used));
        this.used = 0;
    }
    blob() {
        this.flush();
        return new Blob(this.parts, { type: 'application/zip' });
    }
}

// Exactly the tool's files, at the top level of the zip, stored as they
// are: each file's bytes are the library's. The loop lets other requests
// in now and then, so cards are still drawn while a large zip is built.
async function buildZip(id) {
    if (!loaded(id) || !input.splits) throw new Error('This collection gives no files.');
    const zipped = input;
    const started = performance.now();
    const sink = new BlockSink();
    let failure = null;
    const zip = new fflate.Zip((error, chunk) => {
        if (error) failure = error;
        else sink.add(chunk);
    });
    const { collection, count, names } = zipped;
    const buffer = new FileBuffer();
    const lengthPointer = library._malloc(SIZE_BYTES);
    if (!lengthPointer) throw new TooLarge();
    try {
        let paused = started;
        for (let k = 0; k < count && !failure; ++k) {
            const file = new fflate.ZipPassThrough(entryName(names, k));
            // Made on Unix, as plain files readable by all: unzip then takes
            // the names' bytes as they are (for a zip made on DOS it converts
            // them from an OEM code page, UTF-8 flag or not).
            file.os = 3;
            file.attrs = UNIX_PLAIN_FILE;
            zip.add(file);
            // The zip takes each file's bytes as they are pushed (the file
            // before it is done), and the sink copies them at once.
            file.push(buffer.fileBytes(collection, k, lengthPointer), true);
            if ((k & 255) === 255 && performance.now() - paused > PROGRESS_INTERVAL_MS) {
                progress(id, 'zipping', k + 1, count);
                await new Promise((resume) => setTimeout(resume, 0));
                if (input !== zipped) throw new Error('Another collection was chosen.');
                paused = performance.now();
            }
        }
    } finally {
        // A collection chosen meanwhile has freed the old one, not this memory.
        buffer.free();
        library._free(lengthPointer);
    }
    zip.end();
    if (failure) throw failure;
    const blob = sink.blob();
    postMessage({ type: 'zip', id, blob, name: `${names.stem}.zip`, files: count,
                  milliseconds: performance.now() - started });
}

// One puzzle's file, as the library gives its bytes.
function file(id, k) {
    if (!loaded(id) || !input.splits || k >= input.count) return;
    const buffer = new FileBuffer();
    try {
        const bytes = withSizeAnswer((lengthPointer) => buffer.fileBytes(input.collection, k, lengthPointer).slice());
        postMessage({ type: 'file', id, puzzle: k, name: entryName(input.names, k), bytes }, [bytes.buffer]);
    } finally {
        buffer.free();
    }
}

// What the cards of a page of puzzles show, in one answer: for each, the
// lines above and below its map, its map rows and the map's facts.
function texts(id, puzzles) {
    if (!loaded(id)) return;
    const { collection } = input;
    const cards = Array.from(puzzles, (k) => {
        const width = library._cratewise_map_width(collection, k);
        const height = library._cratewise_map_height(collection, k);
        // A map over the budget comes as its raster picture alone; its rows
        // are asked for when it is copied.
        const small = width * height <= CELL_BUDGET;
        return {
            above: shownLines(k, CRATEWISE_PART_ABOVE_MAP),
            rows: small ? mapRows(k) : null,
            raster: small ? null : mapRaster(k, width, height),
            below: shownLines(k, CRATEWISE_PART_BELOW_MAP),
            width,
            height,
            boxes: library._cratewise_map_boxes(collection, k),
        };
    });
    postMessage({ type: 'texts', id, puzzles, cards });
}

// The map rows of puzzle k, whatever its size, for the map to be copied.
function map(id, k) {
    if (!loaded(id) || k >= input.count) return;
    postMessage({ type: 'map', id, puzzle: k, rows: mapRows(k) });
}

onmessage = async (event) => {
    const message = event.data;
    try {
        await libraryReady;
        if (message.type === 'load') {
            await load(message.id, message.source, message.inputName, message.extension);
        } else if (message.type === 'rename') {
            rename(message.id, message.extension);
        } else if (message.type === 'filter') {
            await filter(message.id, message.query);
        } else if (message.type === 'texts') {
            texts(message.id, message.puzzles);
        } else if (message.type === 'map') {
            map(message.id, message.puzzle);
        } else if (message.type === 'file') {
            file(message.id, message.puzzle);
        } else if (message.type === 'zip') {
            await buildZip(message.id);
        }
    } catch (error) {
        if (error instanceof Superseded) return;
        if (message.type === 'load' && input && input.id === message.id) freeInput();
        postMessage({
            type: 'error', id: message.id, request: message.type, tooLarge: error instanceof TooLarge,
            message: String(error && error.message ? error.message : error),
        });
    }
};
