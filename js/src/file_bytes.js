// SPDX-License-Identifier: MIT
import { CRATEWISE_ERROR_BUFFER_TOO_SMALL } from './constants.js';
import { MAX_INPUT_BYTES } from './library.js';

// One buffer in the library's memory that files' bytes are copied into,
// grown when a file needs more.
export class FileBytes {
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
            // Twice what is needed, so that a few files do not grow it each
            // time; never less than the bytes and their NUL.
            const capacity = Math.max(needed + 1, Math.min(2 * needed, MAX_INPUT_BYTES));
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
