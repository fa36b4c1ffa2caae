// SPDX-License-Identifier: MIT
// A page built on the package, for the bundlers to bundle: it splits the
// collection chosen in its file input (read as a File, straight from the
// Blob) or handed over as base64 bytes, and gives back every file's name
// and bytes and the zip from zip() and from zipStream(), as base64 so that
// the browser driver can write them to disk byte for byte.
import { load, libraryVersion } from 'cratewise';

function toBase64(bytes) {
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
        binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(binary);
}

function fromBase64(encoded) {
    const binary = atob(encoded);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
}

async function split(source, options, extension) {
    const started = performance.now();
    const collection = await load(source, options);
    try {
        const result = { name: collection.name, splits: collection.splits, puzzles: collection.puzzles.length };
        const files = [];
        let zip = null;
        let stream = null;
        if (collection.splits) {
            for (const puzzle of collection.puzzles) files.push({ name: puzzle.fileName(extension), bytes: puzzle.fileBytes() });
            zip = await collection.zip(extension);
            // What a page does to download it: the stream into a Blob.
            stream = new Uint8Array(await (await new Response(collection.zipStream(extension)).blob()).arrayBuffer());
        } else {
            result.zipRefused = await collection.zip(extension).then(() => false, () => true);
        }
        result.ms = performance.now() - started;
        result.files = files.map(({ name, bytes }) => ({ name, bytes: toBase64(bytes) }));
        result.zip = zip && toBase64(zip);
        result.stream = stream && toBase64(stream);
        return result;
    } finally {
        collection.free();
    }
}

const input = document.querySelector('#collection');

window.cratewiseCheck = {
    version: () => libraryVersion(),
    // The file chosen in the input, named by its own name.
    chosen: (extension) => split(input.files[0], {}, extension ?? undefined),
    bytes: (encoded, name, extension) => split(fromBase64(encoded), { name }, extension ?? undefined),
};
document.documentElement.dataset.ready = 'true';
