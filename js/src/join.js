// SPDX-License-Identifier: MIT
// Joining puzzle files into one set, as the tool's --join does: the library
// joins and checks, this only moves the bytes in and out of its memory.
import { CRATEWISE_ERROR_CANNOT_JOIN } from './constants.js';
import { library, MAX_INPUT_BYTES, OutOfMemory } from './library.js';

const POINTER_BYTES = 4; // wasm32: a pointer and a size_t are 32 bits

/** join() was refused: the split of the joined set would not give back text `index` (a File's `name`). */
export class CannotJoin extends Error {
    constructor(index, name) {
        super(`${name === undefined ? `text ${index}` : JSON.stringify(name)} cannot be joined: `
            + 'the split of the joined set would not give it back as it is');
        this.name = 'CannotJoin';
        this.index = index;
        this.file = name;
    }
}

async function bytesOf(text) {
    if (text instanceof Uint8Array) return text;
    if (text instanceof ArrayBuffer) return new Uint8Array(text);
    if (ArrayBuffer.isView(text)) return new Uint8Array(text.buffer, text.byteOffset, text.byteLength);
    if (typeof Blob === 'function' && text instanceof Blob) return new Uint8Array(await text.arrayBuffer());
    throw new TypeError('join takes bytes (a Uint8Array, an ArrayBuffer, any typed array) or Blobs');
}

/**
 * One set of the texts' puzzles, in order, that splits back into every text
 * byte for byte: the files a split wrote (their shared header once) or
 * single puzzles, a blank line between two. Throws CannotJoin naming the
 * first text that would not come back.
 */
export async function join(texts) {
    if (!Array.isArray(texts)) throw new TypeError('join takes an array of texts');
    const all = await Promise.all(texts.map(bytesOf));
    // The bound cratewise_join gives: the texts and four bytes between two.
    const capacity = all.reduce((sum, bytes) => sum + bytes.length + 4, 1);
    if (capacity > MAX_INPUT_BYTES) throw new OutOfMemory(capacity);
    const lib = await library();
    const pointers = [];
    try {
        const table = lib.allocate(Math.max(all.length, 1) * 2 * POINTER_BYTES + 2 * POINTER_BYTES);
        pointers.push(table);
        const lengths = table + all.length * POINTER_BYTES;
        const answers = lengths + all.length * POINTER_BYTES;
        all.forEach((bytes, k) => {
            const pointer = lib.allocate(bytes.length);
            pointers.push(pointer);
            lib.heap.set(bytes, pointer);
            lib.view.setUint32(table + k * POINTER_BYTES, pointer, true);
            lib.view.setUint32(lengths + k * POINTER_BYTES, bytes.length, true);
        });
        const buffer = lib.allocate(capacity);
        pointers.push(buffer);
        const status = lib.calls.cratewise_join(table, lengths, all.length, buffer, capacity, answers,
                                                answers + POINTER_BYTES);
        if (status === CRATEWISE_ERROR_CANNOT_JOIN) {
            const index = lib.sizeAt(answers + POINTER_BYTES);
            const text = texts[index];
            throw new CannotJoin(index, typeof text?.name === 'string' && text.name ? text.name : undefined);
        }
        lib.check(status, 'the join');
        return lib.heap.slice(buffer, buffer + lib.sizeAt(answers));
    } finally {
        for (const pointer of pointers) lib.free(pointer);
    }
}
