// SPDX-License-Identifier: MIT
// A zip written by zipBlocks handed out as a ReadableStream that makes each
// block when it is read, for one set's files and for a library's alike.
import { zipBlocks } from './zip.js';

// How long a zip works before it lets other tasks in (ms).
const ZIP_SLICE_MS = 50;

/**
 * The zip of `count` files named by `name(k)` with `bytes(k)` (as zipBlocks
 * takes them) as a stream of its blocks, made as they are read.
 * `onProgress(filesDone, count)` follows it; `free()` is called once the
 * last block is read or the stream is cancelled, which stops it.
 */
export function zipReadableStream(count, name, bytes, free, onProgress) {
    const pending = [];
    const steps = zipBlocks(count, name, bytes, (block) => pending.push(block));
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
                free();
                onProgress?.(count, count);
                controller.close();
            }
        },
        cancel: () => {
            cancelled = true;
            steps.return();
            free();
        },
    }, { highWaterMark: 0 });
}
