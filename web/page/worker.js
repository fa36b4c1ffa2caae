// SPDX-License-Identifier: MIT
// The page's worker: it holds the collection in the WebAssembly library's
// memory, asks the library for the layout and for every file name, narrows
// the puzzles for the filter, and builds the zip, so that the page itself
// never waits on any of it. The library decides everything about groups,
// the header and names; this file only moves bytes.
'use strict';

/* global createCratewiseModule, fflate, decodeLines */

const PROGRESS_INTERVAL_MS = 100;
// wasm32 addresses 4 GiB; past about this much no collection and its
// tables fit, and the allocation is not worth trying.
const LARGEST_INPUT = 2 ** 32 - 2 ** 28;
// cratewise_layout and cratewise_puzzle on wasm32, where size_t and
// pointers are 4 bytes (the module's build checks these offsets).
const LAYOUT_BYTES = 24;
// External attributes of a zip entry made on Unix: a regular file, rw-r--r--.
const UNIX_PLAIN_FILE = (0o100644 << 16) >>> 0;
const PUZZLE_WORDS = 8;

const utf8 = new TextEncoder();
const nameDecoder = new TextDecoder();

let library = null;
const libraryReady = createCratewiseModule().then((module) => {
    library = module;
});

// The collection now loaded.
let input = null;

function heap() {
    return library.HEAPU8;
}

function words() {
    return new Uint32Array(library.HEAPU8.buffer);
}

class TooLarge extends Error {}
// A load given up because another collection was chosen meanwhile.
class Superseded extends Error {}

function freeInput() {
    if (input) library._free(input.pointer);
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

function progress(id, phase, done, total) {
    postMessage({ type: 'progress', id, phase, done, total });
}

// The collection of request id, once analysed; null for any other.
function loaded(id) {
    return input && input.id === id && input.parts ? input : null;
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

// The layout as four offsets per puzzle: where it begins, where its map
// begins and ends, and where it ends.
function analyse(pointer, size) {
    const layoutPointer = library._malloc(LAYOUT_BYTES);
    if (!layoutPointer) throw new TooLarge();
    try {
        const status = library._cratewise_find_puzzles(pointer, size, layoutPointer);
        if (status === 1) throw new TooLarge();
        if (status !== 0) throw new Error(`The library answered ${status}.`);
        const w = words();
        const at = layoutPointer / 4;
        const splits = w[at] !== 0;
        const headerEnd = w[at + 2];
        const count = w[at + 3];
        const puzzles = w[at + 4] / 4;
        const parts = new Uint32Array(count * 4);
        for (let k = 0; k < count; ++k) {
            const p = puzzles + k * PUZZLE_WORDS;
            parts[4 * k] = w[p]; // whole.begin
            parts[4 * k + 1] = w[p + 4]; // map.begin
            parts[4 * k + 2] = w[p + 5]; // map.end
            parts[4 * k + 3] = w[p + 1]; // whole.end
        }
        library._cratewise_free_layout(layoutPointer);
        return { splits, headerEnd, count, parts };
    } finally {
        library._free(layoutPointer);
    }
}

// Every file name, each from the library, side by side in one buffer of
// `stride` bytes a name (all names of one count have the same length); and
// the zip's stem, which is the name of puzzle 1 of 1 with no extension,
// less its "_1.".
function fileNames(inputName, extension, count) {
    const namePointer = cString(inputName);
    const extensionPointer = cString(extension);
    const emptyPointer = cString('');
    const lengthPointer = library._malloc(4);
    let buffer = 0;
    try {
        if (!lengthPointer) throw new TooLarge();
        const name = (k, n, ext, at, capacity) => {
            const status = library._cratewise_puzzle_file_name(
                namePointer, ext, BigInt(k), BigInt(n), at, capacity, lengthPointer);
            if (status !== 0 && !(status === 3 && capacity === 0)) {
                throw new Error(`The library answered ${status} for a file name.`);
            }
            return words()[lengthPointer / 4];
        };
        const stemLength = name(1, 1, emptyPointer, 0, 0) - 3;
        const stemBuffer = library._malloc(stemLength + 4);
        if (!stemBuffer) throw new TooLarge();
        name(1, 1, emptyPointer, stemBuffer, stemLength + 4);
        const stem = nameDecoder.decode(heap().slice(stemBuffer, stemBuffer + stemLength));
        library._free(stemBuffer);
        if (count === 0) return { stem, bytes: new Uint8Array(0), length: 0, stride: 1 };

        const length = name(1, count, extensionPointer, 0, 0);
        const stride = length + 1;
        buffer = library._malloc(count * stride);
        if (!buffer) throw new TooLarge();
        for (let k = 1; k <= count; ++k) {
            name(k, count, extensionPointer, buffer + (k - 1) * stride, stride);
        }
        return { stem, bytes: heap().slice(buffer, buffer + count * stride), length, stride };
    } finally {
        for (const p of [namePointer, extensionPointer, emptyPointer, lengthPointer, buffer]) {
            if (p) library._free(p);
        }
    }
}

function nameAt(names, k) {
    return nameDecoder.decode(names.bytes.subarray(k * names.stride, k * names.stride + names.length));
}

async function load(id, source, inputName, extension) {
    await libraryReady;
    freeInput();
    const started = performance.now();
    if (source.size > LARGEST_INPUT) throw new TooLarge();
    const pointer = library._malloc(Math.max(source.size, 1));
    if (!pointer) throw new TooLarge();
    input = { id, pointer, size: source.size, inputName, extension };
    await readInto(input, source);
    const read = performance.now();
    progress(id, 'analysing', 0, source.size);
    Object.assign(input, analyse(pointer, source.size));
    const analysed = performance.now();
    input.names = fileNames(inputName, extension, input.count);
    const named = performance.now();
    const parts = input.parts.slice();
    const names = input.names.bytes.slice();
    postMessage(
        {
            type: 'layout', id, size: source.size, splits: input.splits, headerEnd: input.headerEnd,
            count: input.count, parts, names, nameLength: input.names.length,
            nameStride: input.names.stride, stem: input.names.stem,
            timings: { read: read - started, analyse: analysed - read, names: named - analysed },
        },
        [parts.buffer, names.buffer]);
}

function rename(id, extension) {
    if (!loaded(id)) return;
    input.extension = extension;
    input.names = fileNames(input.inputName, extension, input.count);
    const names = input.names.bytes.slice();
    postMessage({ type: 'names', id, names, nameLength: input.names.length,
                  nameStride: input.names.stride, stem: input.names.stem }, [names.buffer]);
}

// Puzzles whose title, comment or note text holds the query, without
// regard to case.
function filter(id, query) {
    if (!loaded(id)) return;
    const needle = query.toLocaleLowerCase();
    const bytes = heap().subarray(input.pointer, input.pointer + input.size);
    const parts = input.parts;
    const matches = [];
    for (let k = 0; k < input.count; ++k) {
        const text = decodeLines(bytes.subarray(parts[4 * k], parts[4 * k + 1])).join('\n') + '\n' +
                     decodeLines(bytes.subarray(parts[4 * k + 2], parts[4 * k + 3])).join('\n');
        if (text.toLocaleLowerCase().includes(needle)) matches.push(k);
    }
    const result = Uint32Array.from(matches);
    postMessage({ type: 'filter', id, query, matches: result }, [result.buffer]);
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
// are. The loop lets other requests in now and then, so cards are still
// drawn while a large zip is built.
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
    const { parts, count, names, headerEnd } = zipped;
    let bytes = heap().subarray(zipped.pointer, zipped.pointer + zipped.size);
    let paused = started;
    for (let k = 0; k < count && !failure; ++k) {
        const file = new fflate.ZipPassThrough(nameAt(names, k));
        // Made on Unix, as plain files readable by all: unzip then takes
        // the names' bytes as they are (for a zip made on DOS it converts
        // them from an OEM code page, UTF-8 flag or not).
        file.os = 3;
        file.attrs = UNIX_PLAIN_FILE;
        zip.add(file);
        if (headerEnd > 0) file.push(bytes.subarray(0, headerEnd), false);
        file.push(bytes.subarray(parts[4 * k], parts[4 * k + 3]), true);
        if ((k & 255) === 255 && performance.now() - paused > PROGRESS_INTERVAL_MS) {
            progress(id, 'zipping', k + 1, count);
            await new Promise((resume) => setTimeout(resume, 0));
            if (input !== zipped) throw new Error('Another collection was chosen.');
            // The library's memory may have grown meanwhile, which replaces its buffer.
            bytes = heap().subarray(zipped.pointer, zipped.pointer + zipped.size);
            paused = performance.now();
        }
    }
    zip.end();
    if (failure) throw failure;
    const blob = sink.blob();
    postMessage({ type: 'zip', id, blob, name: `${names.stem}.zip`, files: count,
                  milliseconds: performance.now() - started });
}

// The bytes of the puzzles a page of cards shows, in one answer.
function texts(id, puzzles) {
    if (!loaded(id)) return;
    const { parts } = input;
    const offsets = new Uint32Array(puzzles.length + 1);
    for (let i = 0; i < puzzles.length; ++i) {
        const k = puzzles[i];
        offsets[i + 1] = offsets[i] + parts[4 * k + 3] - parts[4 * k];
    }
    const bytes = new Uint8Array(offsets[puzzles.length]);
    const heapBytes = heap();
    for (let i = 0; i < puzzles.length; ++i) {
        const k = puzzles[i];
        bytes.set(heapBytes.subarray(input.pointer + parts[4 * k], input.pointer + parts[4 * k + 3]), offsets[i]);
    }
    postMessage({ type: 'texts', id, puzzles, offsets, bytes }, [bytes.buffer, offsets.buffer]);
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
            filter(message.id, message.query);
        } else if (message.type === 'texts') {
            texts(message.id, message.puzzles);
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
