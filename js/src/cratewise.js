// SPDX-License-Identifier: MIT
// Cratewise for JavaScript: a collection of Sokoban-family puzzles read by
// the Cratewise library (compiled to WebAssembly), with every fact of its
// puzzles (their lines, map rows and counts, their files' names and bytes)
// as the library gives it, and the zip of the files the cratewise tool
// writes. One ES module for Node and for browsers.
import { library, OutOfMemory } from './library.js';
import { zipBlocks, zipSize } from './zip.js';
import {
    CRATEWISE_ERROR_BUFFER_TOO_SMALL, CRATEWISE_ERROR_NO_MEMORY,
    CRATEWISE_PART_WHOLE, CRATEWISE_PART_ABOVE_MAP, CRATEWISE_PART_MAP, CRATEWISE_PART_BELOW_MAP,
} from './constants.js';

export { OutOfMemory };

/** The parts of a puzzle, as the library numbers them. */
export const Part = Object.freeze({
    WHOLE: CRATEWISE_PART_WHOLE,
    ABOVE_MAP: CRATEWISE_PART_ABOVE_MAP,
    MAP: CRATEWISE_PART_MAP,
    BELOW_MAP: CRATEWISE_PART_BELOW_MAP,
});
const PART_NAMES = { whole: Part.WHOLE, above_map: Part.ABOVE_MAP, map: Part.MAP, below_map: Part.BELOW_MAP };

function partNumber(part) {
    if (part === undefined) return Part.WHOLE;
    if (typeof part === 'string' && Object.hasOwn(PART_NAMES, part)) return PART_NAMES[part];
    if (Object.values(Part).includes(part)) return part;
    throw new RangeError(`${String(part)} is not a part of a puzzle`);
}

// wasm32 addresses 4 GiB: past about this much no collection and its
// tables fit, and the allocation is not worth trying.
const LARGEST_INPUT = 2 ** 32 - 2 ** 28;
const DEFAULT_NAME = 'collection';
const DEFAULT_EXTENSION = 'xsb';
// How long a zip works before it lets other tasks in (ms).
const ZIP_SLICE_MS = 50;

const utf8Strict = new TextDecoder('utf-8', { fatal: true });

/** Latin-1 proper: byte b is U+00b (not windows-1252). */
export function latin1(bytes) {
    let decoded = '';
    for (let i = 0; i < bytes.length; i += 8192) {
        decoded += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    }
    return decoded;
}

/**
 * Bytes (or lines of bytes, joined by "\n") as text: UTF-8 where they are
 * valid UTF-8, Latin-1 where they are not. The files keep the bytes.
 */
export function text(data) {
    if (Array.isArray(data)) return data.map(text).join('\n');
    try {
        return utf8Strict.decode(data);
    } catch {
        return latin1(data);
    }
}

// Frees the library's memory of a collection nobody can reach any more,
// for whoever forgot free().
const forgotten = typeof FinalizationRegistry === 'function'
    ? new FinalizationRegistry(({ lib, handle, pointer }) => {
        lib.calls.cratewise_collection_free(handle);
        lib.free(pointer);
    })
    : null;

function asBytes(source) {
    if (source instanceof Uint8Array) return source;
    if (source instanceof ArrayBuffer) return new Uint8Array(source);
    if (ArrayBuffer.isView(source)) return new Uint8Array(source.buffer, source.byteOffset, source.byteLength);
    return null;
}

function aborted(signal) {
    if (signal?.aborted) throw signal.reason ?? new DOMException('The load was cancelled.', 'AbortError');
}

// Copies a Blob (a File) into the library's memory as it is read, a piece
// at a time, so that the text is never held twice.
async function readBlob(lib, blob, pointer, { signal, onProgress }) {
    const reader = blob.stream().getReader();
    let offset = 0;
    try {
        for (;;) {
            const { done, value } = await reader.read();
            aborted(signal);
            if (done) break;
            if (offset + value.length > blob.size) throw new Error('the file grew while it was read');
            lib.heap.set(value, pointer + offset);
            offset += value.length;
            onProgress?.({ phase: 'reading', done: offset, total: blob.size });
        }
    } catch (error) {
        reader.cancel().catch(() => {});
        throw error;
    }
    if (offset !== blob.size) throw new Error('the file shrank while it was read');
}

/**
 * Reads a collection: bytes (Uint8Array, ArrayBuffer, any typed array) or a
 * Blob or File, which is read straight into the library's memory.
 *
 * options.name is what the files are named after (a File's name, else
 * "collection"); options.keepPuzzlesWithoutHeader keeps the puzzles when
 * the header search runs out of memory; options.signal cancels the read;
 * options.onProgress({ phase, done, total }) follows it.
 */
export async function load(source, options = {}) {
    const { keepPuzzlesWithoutHeader = false, signal, onProgress } = options;
    const bytes = asBytes(source);
    const isBlob = !bytes && typeof Blob === 'function' && source instanceof Blob;
    if (!bytes && !isBlob) throw new TypeError('a collection is read from bytes, an ArrayBuffer or a Blob');
    const name = options.name ?? (isBlob && typeof source.name === 'string' && source.name ? source.name : DEFAULT_NAME);
    if (typeof name !== 'string') throw new TypeError('the name is a string');
    if (name.includes('\0')) throw new TypeError(`${JSON.stringify(name)} holds a NUL character`);
    const size = bytes ? bytes.length : source.size;
    const lib = await library();
    aborted(signal);
    if (size > LARGEST_INPUT) throw new OutOfMemory(size);
    const pointer = lib.allocate(size);
    try {
        if (bytes) lib.heap.set(bytes, pointer);
        else await readBlob(lib, source, pointer, { signal, onProgress });
        onProgress?.({ phase: 'analysing', done: 0, total: size });
        const handle = makeCollection(lib, pointer, size, keepPuzzlesWithoutHeader);
        return new Collection(lib, handle, pointer, size, name);
    } catch (error) {
        lib.free(pointer);
        throw error;
    }
}

function makeCollection(lib, pointer, size, keep) {
    const { calls } = lib;
    const options = lib.size(calls.cratewise_options_new());
    if (!options) throw new OutOfMemory();
    try {
        lib.check(calls.cratewise_options_set_keep_puzzles_without_header(options, keep ? 1 : 0), 'the options');
        // The collection's handle, then the size of a failed allocation.
        return lib.withMemory(16, (answers) => {
            const status = calls.cratewise_collection_new(pointer, size, options, answers, answers + 8);
            if (status === CRATEWISE_ERROR_NO_MEMORY) {
                throw new OutOfMemory(Number(lib.view.getBigUint64(answers + 8, true)));
            }
            lib.check(status, 'the collection');
            return lib.sizeAt(answers);
        });
    } finally {
        calls.cratewise_options_free(options);
    }
}

/** A collection, read once; its puzzles are made as they are asked for. */
export class Collection {
    #lib;
    #handle;
    #pointer;
    #size;
    #count;
    #puzzles;

    constructor(lib, handle, pointer, size, name) {
        this.#lib = lib;
        this.#handle = handle;
        this.#pointer = pointer;
        this.#size = size;
        this.#count = lib.size(lib.calls.cratewise_puzzle_count(handle));
        /** What the files are named after. */
        this.name = name;
        this.#puzzles = new Puzzles(this, this.#count);
        forgotten?.register(this, { lib, handle, pointer }, this);
    }

    // What a puzzle reads through; throws once the collection is freed.
    get _lib() {
        if (!this.#handle) throw new Error('the collection was freed');
        return this.#lib;
    }

    get _handle() {
        if (!this.#handle) throw new Error('the collection was freed');
        return this.#handle;
    }

    /** The puzzles, in the order of the text. */
    get puzzles() {
        return this.#puzzles;
    }

    /** The number of bytes the collection was read from. */
    get size() {
        return this.#size;
    }

    /** Whether the text gives files: more than one map. */
    get splits() {
        return this._lib.calls.cratewise_collection_splits(this._handle) !== 0;
    }

    /** The set's header: the bytes every file starts with (empty when there is none). */
    get header() {
        return this._bytes(0, this._lib.size(this._lib.calls.cratewise_collection_header_end(this._handle)));
    }

    /** The header's lines, as the library cuts them; options as for Puzzle.lines. */
    headerLines({ withEnds = false } = {}) {
        const lib = this._lib;
        const { calls } = lib;
        const handle = this._handle;
        const end = lib.size(calls.cratewise_collection_header_end(handle));
        const lines = [];
        for (let line = 0; line < end; line = lib.size(calls.cratewise_line_end(handle, line))) {
            const lineEnd = withEnds ? calls.cratewise_line_end(handle, line) : calls.cratewise_line_body_end(handle, line);
            lines.push(this._bytes(line, lib.size(lineEnd)));
        }
        return lines;
    }

    /** Whether the header search ran out of memory (with keepPuzzlesWithoutHeader). */
    get headerSearchFailed() {
        return this._lib.calls.cratewise_collection_header_search_failed(this._handle) !== 0;
    }

    /** Whether the set writes each title directly above its map. */
    get titlesTouchMaps() {
        return this._lib.calls.cratewise_collection_titles_touch_maps(this._handle) !== 0;
    }

    /** The stem of the files' names, and the zip's name without ".zip". */
    get stem() {
        const lib = this._lib;
        return lib.withCString(this.name, (name) => lib.writtenString('the files\' stem',
            (buffer, capacity, length) => lib.calls.cratewise_file_stem(name, buffer, capacity, length)));
    }

    /** The bytes of the text from begin to end, copied. */
    _bytes(begin, end) {
        return this._lib.heap.slice(this.#pointer + begin, this.#pointer + end);
    }

    /** The same, as a view of the library's memory that its next allocation may replace. */
    _view(begin, end) {
        return this._lib.heap.subarray(this.#pointer + begin, this.#pointer + end);
    }

    /**
     * Every file's name, as the tool names them, in one buffer: name k is at
     * k * stride, `length` bytes of UTF-8 (every name of a set has the same
     * length). For moving the names of a large set between threads at once.
     */
    fileNameTable(extension = DEFAULT_EXTENSION) {
        const lib = this._lib;
        const count = this.#count;
        const { calls } = lib;
        return lib.withCString(this.name, (name) => lib.withCString(extension, (ext) => lib.withSizeAnswer((answer) => {
            if (count === 0) return { bytes: new Uint8Array(0), length: 0, stride: 1 };
            const call = (k, buffer, capacity) =>
                calls.cratewise_puzzle_file_name(name, ext, BigInt(k), BigInt(count), buffer, capacity, answer);
            const sizing = call(1, 0, 0);
            if (sizing !== CRATEWISE_ERROR_BUFFER_TOO_SMALL) lib.check(sizing, 'a file name');
            const length = lib.sizeAt(answer);
            const stride = length + 1;
            if (count * stride > LARGEST_INPUT) throw new OutOfMemory(count * stride);
            return lib.withMemory(count * stride, (buffer) => {
                for (let k = 1; k <= count; ++k) {
                    lib.check(call(k, buffer + (k - 1) * stride, stride), `the name of file ${k}`);
                }
                return { bytes: lib.heap.slice(buffer, buffer + count * stride), length, stride };
            });
        })));
    }

    /** Every file's name, as the tool names them. */
    fileNames(extension = DEFAULT_EXTENSION) {
        const { bytes, length, stride } = this.fileNameTable(extension);
        const decoder = new TextDecoder();
        return Array.from({ length: this.#count }, (_, k) =>
            decoder.decode(bytes.subarray(k * stride, k * stride + length)));
    }

    /**
     * The zip of the files the tool writes, as a stream of its blocks, made
     * as they are read: the files at the top level, stored, with exactly the
     * tool's names and bytes. options.onProgress(filesDone, files) follows it;
     * cancelling the stream stops it.
     */
    zipStream(extension = DEFAULT_EXTENSION, { onProgress } = {}) {
        if (!this.splits) throw new Error('this collection gives no files');
        const table = this.fileNameTable(extension);
        const count = this.#count;
        const name = (k) => table.bytes.subarray(k * table.stride, k * table.stride + table.length);
        for (let k = 0; k < count; ++k) {
            if (name(k).some((byte) => byte === 0x2f || byte === 0x5c)) {
                throw new Error(`'${new TextDecoder().decode(name(k))}' cannot be a file's name`);
            }
        }
        const files = new FileBytes(this);
        const pending = [];
        const steps = zipBlocks(count, name, (k) => files.of(k), (block) => pending.push(block));
        let step = { done: false };
        let resumed = Date.now();
        let cancelled = false;
        return new ReadableStream({
            pull: async (controller) => {
                while (pending.length === 0 && !step.done) {
                    // However the stream is read, other tasks (a message that
                    // cancels it, a page to draw) get their turn now and then.
                    if (Date.now() - resumed > ZIP_SLICE_MS) {
                        await new Promise((resume) => setTimeout(resume, 0));
                        resumed = Date.now();
                        if (cancelled) return;
                    }
                    step = steps.next();
                    if (!step.done) onProgress?.(step.value, count);
                }
                if (pending.length > 0) controller.enqueue(pending.shift());
                if (step.done && pending.length === 0) {
                    files.free();
                    onProgress?.(count, count);
                    controller.close();
                }
            },
            cancel: () => {
                cancelled = true;
                steps.return();
                files.free();
            },
        }, { highWaterMark: 0 });
    }

    /** The size in bytes of the zip zipStream writes, found without writing it. */
    zipSize(extension = DEFAULT_EXTENSION) {
        if (!this.splits) throw new Error('this collection gives no files');
        const lib = this._lib;
        const handle = this._handle;
        const nameLength = this.#count === 0 ? 0 : new TextEncoder().encode(this.puzzles.at(0).fileName(extension)).length;
        return lib.withSizeAnswer((answer) => zipSize(this.#count, nameLength, (k) => {
            const status = lib.calls.cratewise_puzzle_file_bytes(handle, k, 0, 0, answer);
            if (status !== CRATEWISE_ERROR_BUFFER_TOO_SMALL) lib.check(status, `the size of file ${k + 1}`);
            return lib.sizeAt(answer);
        }));
    }

    /** The whole zip, as zipStream gives it, in one Uint8Array. */
    async zip(extension = DEFAULT_EXTENSION, options = {}) {
        const blocks = [];
        let length = 0;
        const reader = this.zipStream(extension, options).getReader();
        for (;;) {
            const { done, value } = await reader.read();
            if (done) break;
            blocks.push(value);
            length += value.length;
        }
        const whole = new Uint8Array(length);
        let at = 0;
        for (const block of blocks) {
            whole.set(block, at);
            at += block.length;
        }
        return whole;
    }

    /**
     * Gives back the library's memory the collection holds; it cannot be
     * read afterwards. Collections that are dropped without it are freed
     * when they are collected, but only then.
     */
    free() {
        if (!this.#handle) return;
        forgotten?.unregister(this);
        this.#lib.calls.cratewise_collection_free(this.#handle);
        this.#lib.free(this.#pointer);
        this.#handle = 0;
        this.#pointer = 0;
    }
}

// One buffer in the library's memory that files' bytes are copied into,
// grown when a file needs more.
class FileBytes {
    constructor(collection) {
        this.collection = collection;
        this.pointer = 0;
        this.capacity = 0;
        this.answer = 0;
    }

    // File k's bytes, as a view of the library's memory that the next call
    // replaces.
    of(k) {
        const lib = this.collection._lib;
        const handle = this.collection._handle;
        if (!this.answer) this.answer = lib.allocate(4);
        let status = lib.calls.cratewise_puzzle_file_bytes(handle, k, this.pointer, this.capacity, this.answer);
        if (status === CRATEWISE_ERROR_BUFFER_TOO_SMALL) {
            const needed = lib.sizeAt(this.answer);
            lib.free(this.pointer);
            this.pointer = 0;
            // Twice what is needed, so that a few files do not grow it each time.
            const capacity = Math.max(needed, Math.min(2 * needed, LARGEST_INPUT));
            this.pointer = lib.allocate(capacity);
            this.capacity = capacity;
            status = lib.calls.cratewise_puzzle_file_bytes(handle, k, this.pointer, this.capacity, this.answer);
        }
        lib.check(status, `the bytes of file ${k + 1}`);
        return lib.heap.subarray(this.pointer, this.pointer + lib.sizeAt(this.answer));
    }

    free() {
        if (this.pointer || this.answer) {
            const lib = this.collection._lib;
            lib.free(this.pointer);
            lib.free(this.answer);
        }
        this.pointer = 0;
        this.capacity = 0;
        this.answer = 0;
    }
}

/** The puzzles of a collection: array-like, iterable, made as they are asked for. */
export class Puzzles {
    #collection;

    constructor(collection, count) {
        this.#collection = collection;
        /** The number of puzzles. */
        this.length = count;
    }

    /** Puzzle k (0-based; negative counts from the end), or undefined. */
    at(k) {
        const index = k < 0 ? this.length + k : k;
        if (!Number.isInteger(index) || index < 0 || index >= this.length) return undefined;
        return new Puzzle(this.#collection, index);
    }

    *[Symbol.iterator]() {
        for (let k = 0; k < this.length; ++k) yield new Puzzle(this.#collection, k);
    }
}

/** A puzzle of a collection: its title and comments, its map, its notes, and its file. */
export class Puzzle {
    #collection;

    constructor(collection, index) {
        this.#collection = collection;
        /** Its place in the collection, from 0. */
        this.index = index;
    }

    /** The collection it belongs to. */
    get collection() {
        return this.#collection;
    }

    /** Its number, from 1, as its file is numbered. */
    get number() {
        return this.index + 1;
    }

    #call(name) {
        const c = this.#collection;
        return c._lib.size(c._lib.calls[name](c._handle, this.index));
    }

    /** Where a part begins and ends in the text (one past its last byte). */
    span(part) {
        const c = this.#collection;
        const p = partNumber(part);
        const { calls } = c._lib;
        return [c._lib.size(calls.cratewise_puzzle_begin(c._handle, this.index, p)),
                c._lib.size(calls.cratewise_puzzle_end(c._handle, this.index, p))];
    }

    /** A part's bytes. */
    partBytes(part) {
        const [begin, end] = this.span(part);
        return this.#collection._bytes(begin, end);
    }

    /** The number of lines of a part. */
    lineCount(part) {
        const c = this.#collection;
        return c._lib.size(c._lib.calls.cratewise_puzzle_line_count(c._handle, this.index, partNumber(part)));
    }

    /**
     * A part's lines, each as the library cuts it, without its line end
     * (LF, CR LF or CR) unless options.withEnds. With options.trimBlank, the
     * lines at either end that are blank as the library groups them are
     * left out: the blank line between a title and its map, the blank
     * lines that open the notes.
     */
    lines(part, { withEnds = false, trimBlank = false } = {}) {
        const c = this.#collection;
        const lib = c._lib;
        const { calls } = lib;
        const handle = c._handle;
        let [begin, end] = this.span(part);
        const next = (line) => lib.size(calls.cratewise_line_end(handle, line));
        if (trimBlank) {
            const blank = (line) => calls.cratewise_line_is_blank(handle, line) !== 0;
            while (begin < end && blank(begin)) begin = next(begin);
            let shownEnd = begin;
            for (let line = begin; line < end; line = next(line)) {
                if (!blank(line)) shownEnd = next(line);
            }
            end = shownEnd;
        }
        const lines = [];
        for (let line = begin; line < end; line = next(line)) {
            const lineEnd = withEnds ? next(line) : lib.size(calls.cratewise_line_body_end(handle, line));
            lines.push(c._bytes(line, lineEnd));
        }
        return lines;
    }

    /** The lines above the map: title and comments, and any blank line before the map. */
    get aboveMap() {
        return this.lines(Part.ABOVE_MAP);
    }

    /** The map's rows. */
    get mapRows() {
        return this.lines(Part.MAP);
    }

    /** The lines below the map: notes, and any text down to the next puzzle. */
    get notes() {
        return this.lines(Part.BELOW_MAP);
    }

    /** The map's width: its longest row, in bytes. */
    get width() {
        return this.#call('cratewise_map_width');
    }

    /** The map's height: its rows. */
    get height() {
        return this.#call('cratewise_map_height');
    }

    /** Boxes on the map, on goals or not. */
    get boxes() {
        return this.#call('cratewise_map_boxes');
    }

    /** Goals on the map, under a box, the player or nothing. */
    get goals() {
        return this.#call('cratewise_map_goals');
    }

    /** Players on the map. */
    get players() {
        return this.#call('cratewise_map_players');
    }

    /** Whether the map is written in Hexoban's layout. */
    get isHexoban() {
        return this.#call('cratewise_map_is_hexoban') !== 0;
    }

    /** The name of its file, as the tool names it (the extension without its dot). */
    fileName(extension = DEFAULT_EXTENSION) {
        const c = this.#collection;
        const lib = c._lib;
        const count = c.puzzles.length;
        return lib.withCString(c.name, (name) => lib.withCString(extension, (ext) =>
            lib.writtenString('a file name', (buffer, capacity, length) => lib.calls.cratewise_puzzle_file_name(
                name, ext, BigInt(this.number), BigInt(count), buffer, capacity, length))));
    }

    /** The bytes of its file: the set's header, then the whole puzzle. */
    fileBytes() {
        const files = new FileBytes(this.#collection);
        try {
            return files.of(this.index).slice();
        } finally {
            files.free();
        }
    }
}

/** The version of the library, "0.6.0". */
export async function libraryVersion() {
    const lib = await library();
    return lib.cStringAt(lib.size(lib.calls.cratewise_version()));
}
