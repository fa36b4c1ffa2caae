// SPDX-License-Identifier: MIT
// A collection as the library made it: its text in the library's memory,
// what the library found in it, the files' names, and their zip.
import { CRATEWISE_ERROR_BUFFER_TOO_SMALL, Format } from './constants.js';
import { FileBytes } from './file_bytes.js';
import { DEFAULT_EXTENSION, MAX_INPUT_BYTES, OutOfMemory } from './library.js';
import { Puzzles } from './puzzle.js';
import { records } from './records.js';
import { zipSize } from './zip.js';
import { zipReadableStream } from './zip_stream.js';

const utf8 = new TextEncoder();

// Frees the library's memory of a collection nobody can reach any more,
// for whoever forgot free().
const forgotten = typeof FinalizationRegistry === 'function'
    ? new FinalizationRegistry(({ lib, handle, pointer }) => {
        lib.calls.cratewise_collection_free(handle);
        lib.free(pointer);
    })
    : null;

/** What a collection's text was written as, as the library numbers the forms (from the header). */
export { Format };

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

    /**
     * What the text was written as: Format.XML or Format.RUN_LENGTH for a
     * text that does not split and is in one of those forms (levels this
     * library does not read), Format.TEXT otherwise.
     */
    get format() {
        return this._lib.calls.cratewise_collection_format(this._handle);
    }

    /** The library's words for the format, "an XML (SLC) collection" and the like. */
    get formatText() {
        const lib = this._lib;
        return lib.cStringAt(lib.size(lib.calls.cratewise_format_text(this.format)));
    }

    /** The stem of the files' names, and the zip's name without ".zip". */
    get stem() {
        const lib = this._lib;
        return lib.withCString(this.name, (name) => lib.writtenString('the files\' stem',
            (buffer, capacity, length) => lib.calls.cratewise_file_stem(name, buffer, capacity, length)));
    }

    /**
     * Whether the names of this collection's files with this extension can
     * be written into a folder or a zip as they are, as the library decides
     * (no "/", "\\" nor NUL, no name past 255 bytes). False for a
     * collection with no puzzle.
     */
    extensionIsSafe(extension = DEFAULT_EXTENSION) {
        if (typeof extension !== 'string') throw new TypeError(`${String(extension)} is not a string`);
        const lib = this._lib;
        return lib.withCString(this.name, (name) => lib.withBytes(utf8.encode(extension), (ext, length) =>
            lib.calls.cratewise_extension_is_safe(name, ext, length, BigInt(this.#count)) === 1));
    }

    // Every call that names files refuses an extension whose names cannot
    // be written.
    _checkExtension(extension) {
        if (!this.extensionIsSafe(extension)) {
            throw new Error(`the extension ${JSON.stringify(extension)} gives names that cannot be written as files`);
        }
    }

    /**
     * One plain object per puzzle, for a table: its number, title and
     * author (as text()), size and counts, variant and problems (the
     * library's names), identity and file name.
     */
    records(extension = DEFAULT_EXTENSION) {
        return records(this, extension);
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
        if (count > 0) this._checkExtension(extension);
        return lib.withCString(this.name, (name) => lib.withCString(extension, (ext) => lib.withSizeAnswer((answer) => {
            if (count === 0) return { bytes: new Uint8Array(0), length: 0, stride: 1 };
            const call = (k, buffer, capacity) =>
                calls.cratewise_puzzle_file_name(name, ext, BigInt(k), BigInt(count), buffer, capacity, answer);
            const sizing = call(1, 0, 0);
            if (sizing !== CRATEWISE_ERROR_BUFFER_TOO_SMALL) lib.check(sizing, 'a file name');
            const length = lib.sizeAt(answer);
            const stride = length + 1;
            if (count * stride > MAX_INPUT_BYTES) throw new OutOfMemory(count * stride);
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
        const name = this.#zipNames(extension);
        const count = this.#count;
        const files = new FileBytes(this);
        return zipReadableStream(count, name, (k) => files.of(k), () => files.free(), onProgress);
    }

    // The names of the zip's entries, name(k) for file k, with everything
    // that refuses a zip checked first: zipSize refuses what zipStream does.
    #zipNames(extension) {
        if (!this.splits) throw new Error('this collection gives no files');
        const table = this.fileNameTable(extension);
        return (k) => table.bytes.subarray(k * table.stride, k * table.stride + table.length);
    }

    /** The size in bytes of the zip zipStream writes, found without writing it. */
    zipSize(extension = DEFAULT_EXTENSION) {
        const nameLength = this.#zipNames(extension)(0).length;
        const lib = this._lib;
        const handle = this._handle;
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
        // A library of the collection's own goes once nothing else holds it.
        this.#lib = null;
    }
}
