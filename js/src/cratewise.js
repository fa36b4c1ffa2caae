// SPDX-License-Identifier: MIT
// Cratewise for JavaScript: a collection of Sokoban-family puzzles read by
// the Cratewise library (compiled to WebAssembly), with every fact of its
// puzzles (their lines, map rows and counts, their files' names and bytes)
// as the library gives it, and the zip of the files the cratewise tool
// writes. One ES module for Node and for browsers.
import { DEFAULT_EXTENSION, library, MAX_INPUT_BYTES, OutOfMemory, ownLibrary } from './library.js';
import { Collection, Format } from './collection.js';
import { CRATEWISE_ERROR_NO_MEMORY } from './constants.js';
import { Key, Problem, Variant } from './kinds.js';

export { DEFAULT_EXTENSION, MAX_INPUT_BYTES, OutOfMemory };
export { Collection, Format, Key, Problem, Variant };
export { Part, Puzzle, Puzzles } from './puzzle.js';
export { CannotJoin, join } from './join.js';
export { setFolders, zipSetsSize, zipSetsStream } from './sets.js';
export { latin1, text } from './text.js';

const DEFAULT_NAME = 'collection';
// From this size on a text gets a library of its own. A WebAssembly memory
// never shrinks, and a freed text leaves its room where only a smaller one
// fits: in the shared library a large text would hold its memory for as
// long as the realm lives, and could find no room after another. Its own
// goes with the collection, and a new instance costs a few milliseconds,
// nothing beside the analysis of 64 MiB.
const OWN_LIBRARY_BYTES = 64 * 2 ** 20;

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
 * Blob or File, which is read straight into the library's memory. A source
 * of more than MAX_INPUT_BYTES is refused with OutOfMemory at once.
 *
 * options.name is what the files are named after (a File's name, else
 * "collection"); options.keepPuzzlesWithoutHeader keeps the puzzles when
 * the header search runs out of memory; options.variant is the Variant of
 * the puzzles whose text does not say (Sokoban unless given, for a caller
 * that knows better); options.signal cancels the read;
 * options.onProgress({ phase, done, total }) follows it.
 */
export async function load(source, options = {}) {
    const { keepPuzzlesWithoutHeader = false, variant, signal, onProgress } = options;
    // Which numbers are variants is the library's to say; wasm would take any other value for 0.
    if (variant !== undefined && !Number.isInteger(variant)) throw new TypeError(`${String(variant)} is not a variant`);
    const bytes = asBytes(source);
    const isBlob = !bytes && typeof Blob === 'function' && source instanceof Blob;
    if (!bytes && !isBlob) throw new TypeError('a collection is read from bytes, an ArrayBuffer or a Blob');
    const name = options.name ?? (isBlob && typeof source.name === 'string' && source.name ? source.name : DEFAULT_NAME);
    if (typeof name !== 'string') throw new TypeError('the name is a string');
    if (name.includes('\0')) throw new TypeError(`${JSON.stringify(name)} holds a NUL character`);
    const size = bytes ? bytes.length : source.size;
    // Before the library is started or a byte is read: no memory is taken
    // for a text that cannot fit.
    if (size > MAX_INPUT_BYTES) throw new OutOfMemory(size);
    const lib = await (size >= OWN_LIBRARY_BYTES ? ownLibrary() : library());
    aborted(signal);
    const pointer = lib.allocate(size);
    try {
        if (bytes) lib.heap.set(bytes, pointer);
        else await readBlob(lib, source, pointer, { signal, onProgress });
        onProgress?.({ phase: 'analysing', done: 0, total: size });
        const handle = makeCollection(lib, pointer, size, { keep: keepPuzzlesWithoutHeader, variant });
        return new Collection(lib, handle, pointer, size, name);
    } catch (error) {
        lib.free(pointer);
        throw error;
    }
}

function makeCollection(lib, pointer, size, { keep, variant }) {
    const { calls } = lib;
    const options = lib.size(calls.cratewise_options_new());
    if (!options) throw new OutOfMemory();
    try {
        lib.check(calls.cratewise_options_set_keep_puzzles_without_header(options, keep ? 1 : 0), 'the options');
        if (variant !== undefined) lib.check(calls.cratewise_options_set_variant(options, variant), 'the variant');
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

/** The version of the library, such as "0.7.0". */
export async function libraryVersion() {
    const lib = await library();
    return lib.cStringAt(lib.size(lib.calls.cratewise_version()));
}
