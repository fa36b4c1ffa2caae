// SPDX-License-Identifier: MIT
// Several collections as one library of sets: a folder name for each, and
// one zip that holds each set's files, exactly the tool's, in its folder.
import { FileBytes } from './file_bytes.js';
import { DEFAULT_EXTENSION } from './library.js';
import { zipSize } from './zip.js';
import { zipReadableStream } from './zip_stream.js';

const utf8 = new TextEncoder();

/**
 * The folder of each collection: its files' stem (its file name without
 * the extension, as the library gives it), with " (2)", " (3)", ... after a
 * stem that an earlier collection has, so that no two sets share a folder.
 */
export function setFolders(collections) {
    const taken = new Set();
    return collections.map((collection) => {
        const stem = collection.stem;
        let folder = stem;
        for (let n = 2; taken.has(folder); ++n) folder = `${stem} (${n})`;
        taken.add(folder);
        return folder;
    });
}

// The zip's entries: file j of the zip is file k of collection c, named
// "folder/name"; the collections that give no files (no puzzle or one)
// give none here either.
function entries(collections, extension) {
    const folders = setFolders(collections);
    const parts = [];
    let count = 0;
    collections.forEach((collection, c) => {
        if (!collection.splits) return;
        const table = collection.fileNameTable(extension);
        const prefix = utf8.encode(`${folders[c]}/`);
        parts.push({ collection, first: count, count: collection.puzzles.length, table, prefix });
        count += collection.puzzles.length;
    });
    // The part file j falls in, found from the last one asked: the zip asks in order.
    let last = 0;
    const partOf = (j) => {
        if (j < parts[last].first) last = 0;
        while (j >= parts[last].first + parts[last].count) ++last;
        return parts[last];
    };
    const name = (j) => {
        const part = partOf(j);
        const k = j - part.first;
        const own = part.table.bytes.subarray(k * part.table.stride, k * part.table.stride + part.table.length);
        const whole = new Uint8Array(part.prefix.length + own.length);
        whole.set(part.prefix);
        whole.set(own, part.prefix.length);
        return whole;
    };
    const nameLength = (j) => {
        const part = partOf(j);
        return part.prefix.length + part.table.length;
    };
    return { parts, count, partOf, name, nameLength };
}

/**
 * The size in bytes of the zip zipSetsStream writes, found without writing
 * it.
 */
export function zipSetsSize(collections, extension = DEFAULT_EXTENSION) {
    const zip = entries(collections, extension);
    if (zip.count === 0) throw new Error('these collections give no files');
    const files = new Map(zip.parts.map((part) => [part, new FileBytes(part.collection)]));
    try {
        return zipSize(zip.count, zip.nameLength, (j) => {
            const part = zip.partOf(j);
            return files.get(part).of(j - part.first).length;
        });
    } finally {
        for (const bytes of files.values()) bytes.free();
    }
}

/**
 * The zip of every set's files, as a stream of its blocks made as they are
 * read: each set's files in a folder named as setFolders names it, with
 * exactly the tool's names and bytes. options.onProgress(filesDone, files)
 * follows it; cancelling the stream stops it.
 */
export function zipSetsStream(collections, extension = DEFAULT_EXTENSION, { onProgress } = {}) {
    const zip = entries(collections, extension);
    if (zip.count === 0) throw new Error('these collections give no files');
    const files = new Map(zip.parts.map((part) => [part, new FileBytes(part.collection)]));
    const freeFiles = () => {
        for (const bytes of files.values()) bytes.free();
    };
    return zipReadableStream(zip.count, zip.name, (j) => {
        const part = zip.partOf(j);
        return files.get(part).of(j - part.first);
    }, freeFiles, onProgress);
}
