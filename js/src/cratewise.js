// SPDX-License-Identifier: MIT
// Cratewise for JavaScript: a collection of Sokoban-family puzzles read by
// the Cratewise library (compiled to WebAssembly), with every fact of its
// puzzles (their lines, map rows and counts, their files' names and bytes)
// as the library gives it, and the zip of the files the cratewise tool
// writes. One ES module for Node and for browsers.
import { library, LARGEST_INPUT, OutOfMemory } from './library.js';
import { Collection } from './collection.js';
import { CRATEWISE_ERROR_NO_MEMORY } from './constants.js';

export { OutOfMemory };
export { Collection };
export { Part, Puzzle, Puzzles } from './puzzle.js';
export { latin1, text } from './text.js';

const DEFAULT_NAME = 'collection';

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

/** The version of the library, "0.6.0". */
export async function libraryVersion() {
    const lib = await library();
    return lib.cStringAt(lib.size(lib.calls.cratewise_version()));
}
