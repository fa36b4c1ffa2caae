// SPDX-License-Identifier: MIT
// The library compiled to WebAssembly, started once per JavaScript realm
// (a page, a worker, a Node process) and shared by the collections there,
// save the large ones, which get an instance each.
// The module is standalone: it imports only a notice that its memory grew
// and an exit it never takes, so this file is the whole of its glue, and
// it runs the same in Node, in a browser and in a worker, with nothing to
// fetch and nothing for a bundler to resolve.
import { wasmBase64 } from './wasm.js';
import {
    CRATEWISE_OK, CRATEWISE_ERROR_NO_MEMORY, CRATEWISE_ERROR_BUFFER_TOO_SMALL, CRATEWISE_DEFAULT_EXTENSION,
} from './constants.js';

// A size_t or pointer of wasm32.
const SIZE_BYTES = 4;
// The longest text the package takes, 3.75 GiB. wasm32 addresses 4 GiB, and
// the text shares them with its line table (16 bytes a line, while it is
// analysed) and the module's own memory: the 256 MiB left over hold the
// table of 16 million lines. A longer text is refused before anything is
// allocated or read; one this long loads only if its lines are long.
export const MAX_INPUT_BYTES = 2 ** 32 - 2 ** 28;
// The library's malloc (dlmalloc) takes less than 2 GiB from the system at
// a time, and so refuses a larger block even where the memory has room.
const LARGEST_STEP = 2 ** 31 - 2 ** 20;
// The extension of the tool's files when none is given, the library's.
export const DEFAULT_EXTENSION = CRATEWISE_DEFAULT_EXTENSION;
// What the calls that answer with a position answer for none: SIZE_MAX of
// wasm32, as size() reads it.
export const NO_POSITION = 2 ** 32 - 1;

const utf8 = new TextEncoder();
const utf8Names = new TextDecoder();

/** Memory ran out: in the library's memory, or past what wasm32 addresses. */
export class OutOfMemory extends RangeError {
    constructor(requestedBytes) {
        super(requestedBytes === undefined ? 'out of memory'
            : `out of memory (${requestedBytes} bytes were asked for)`);
        this.name = 'OutOfMemory';
        /** The size of the allocation that failed, when it is known. */
        this.requestedBytes = requestedBytes;
    }
}

function decodeBase64(text) {
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
}

class Library {
    constructor(exports) {
        this.calls = exports;
        this.memory = exports.memory;
        this.refresh();
    }

    // The views of the memory are made again whenever it grows, which any
    // call that allocates may do.
    refresh() {
        this.heapView = new Uint8Array(this.memory.buffer);
        this.dataView = new DataView(this.memory.buffer);
    }

    get heap() {
        if (this.heapView.buffer !== this.memory.buffer) this.refresh();
        return this.heapView;
    }

    get view() {
        if (this.dataView.buffer !== this.memory.buffer) this.refresh();
        return this.dataView;
    }

    // wasm32 gives size_t and pointers as signed i32: past 2 GiB they
    // would read as negative numbers.
    size(value) {
        return value >>> 0;
    }

    sizeAt(pointer) {
        return this.view.getUint32(pointer, true);
    }

    allocate(bytes) {
        if (bytes > LARGEST_STEP) this.#makeRoom(bytes);
        const pointer = this.size(this.calls.malloc(Math.max(bytes, 1)));
        if (pointer === 0) throw new OutOfMemory(bytes);
        return pointer;
    }

    // Room for a block past LARGEST_STEP: two halves, each taken from the
    // system in a step of its own, lie end to end at the end of a heap with
    // no large free block (as is a collection's own library before its
    // text), and given back they leave one free block of both their sizes.
    // Elsewhere the block may still not fit, and malloc says so.
    #makeRoom(bytes) {
        const half = Math.ceil(bytes / 2) + 2 ** 16;
        const first = this.size(this.calls.malloc(half));
        const second = first ? this.size(this.calls.malloc(half)) : 0;
        this.free(second);
        this.free(first);
    }

    free(pointer) {
        if (pointer) this.calls.free(pointer);
    }

    // Runs use with memory of the given size, freed afterwards.
    withMemory(bytes, use) {
        const pointer = this.allocate(bytes);
        try {
            return use(pointer);
        } finally {
            this.free(pointer);
        }
    }

    withSizeAnswer(use) {
        return this.withMemory(SIZE_BYTES, use);
    }

    // A NUL-terminated copy of a string's UTF-8, for as long as use runs.
    withCString(text, use) {
        // TextEncoder would take 7 as "7", and undefined as "undefined".
        if (typeof text !== 'string') throw new TypeError(`${String(text)} is not a string`);
        const bytes = utf8.encode(text);
        if (bytes.includes(0)) throw new TypeError(`${JSON.stringify(text)} holds a NUL character`);
        return this.withMemory(bytes.length + 1, (pointer) => {
            this.heap.set(bytes, pointer);
            this.heap[pointer + bytes.length] = 0;
            return use(pointer);
        });
    }

    cStringAt(pointer) {
        const heap = this.heap;
        let end = pointer;
        while (heap[end] !== 0) ++end;
        return utf8Names.decode(heap.subarray(pointer, end));
    }

    statusText(status) {
        return this.cStringAt(this.size(this.calls.cratewise_status_text(status)));
    }

    // Throws for a status that is not CRATEWISE_OK.
    check(status, what) {
        if (status === CRATEWISE_OK) return;
        if (status === CRATEWISE_ERROR_NO_MEMORY) throw new OutOfMemory();
        throw new Error(`the library answered "${this.statusText(status)}" for ${what}`);
    }

    // An answer the library copies into a buffer, as every such call
    // does: sized by a first call, then written with room for its NUL.
    writtenBytes(what, call) {
        return this.withSizeAnswer((length) => {
            const sizing = call(0, 0, length);
            if (sizing !== CRATEWISE_ERROR_BUFFER_TOO_SMALL) this.check(sizing, what);
            const size = this.sizeAt(length);
            return this.withMemory(size + 1, (buffer) => {
                this.check(call(buffer, size + 1, length), what);
                return this.heap.slice(buffer, buffer + size);
            });
        });
    }

    // The same, for a name: UTF-8 as the names are.
    writtenString(what, call) {
        return utf8Names.decode(this.writtenBytes(what, call));
    }

    // A copy of bytes in the library's memory, with their length, for as
    // long as use runs: for calls that take any byte, NUL too.
    withBytes(bytes, use) {
        return this.withMemory(bytes.length + 1, (pointer) => {
            this.heap.set(bytes, pointer);
            this.heap[pointer + bytes.length] = 0;
            return use(pointer, bytes.length);
        });
    }
}

let compiled = null;
let started = null;

// A new instance of the library, with a memory of its own.
async function start() {
    compiled ??= WebAssembly.compile(decodeBase64(wasmBase64));
    let instance = null;
    const imports = {
        env: { emscripten_notify_memory_growth: () => instance?.refresh() },
        wasi_snapshot_preview1: {
            proc_exit: (status) => {
                throw new Error(`the library exited with status ${status}`);
            },
        },
    };
    const made = await WebAssembly.instantiate(await compiled, imports);
    instance = new Library(made.exports);
    made.exports._initialize();
    return instance;
}

/** The library of this realm, started on the first call. */
export function library() {
    started ??= start();
    return started;
}

/**
 * A library for one collection alone: its memory goes with the collection,
 * and nothing another collection left in it can keep a large text from
 * fitting.
 */
export function ownLibrary() {
    return start();
}
