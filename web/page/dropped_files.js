// SPDX-License-Identifier: MIT
// The files a drop brings: the files themselves, and those found in a
// folder dropped, with its sub-folders.
'use strict';

// In a folder, only the files whose names end as collection files do
// (in any case), as `cratewise --duplicates` reads a folder; names
// beginning with "." are passed over.
const COLLECTION_ENDINGS = ['.txt', '.sok', '.xsb', '.hsb', '.tsb', '.data'];

function isCollectionName(name) {
    const lower = name.toLowerCase();
    return !name.startsWith('.') && COLLECTION_ENDINGS.some((ending) => lower.endsWith(ending));
}

function entryFile(entry) {
    return new Promise((resolve, reject) => entry.file(resolve, reject));
}

// Every collection file under a folder's entry.
async function folderFiles(folder) {
    const found = [];
    const reader = folder.createReader();
    // A reader gives a folder's entries a batch at a time, until an empty one.
    for (;;) {
        const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
        if (batch.length === 0) break;
        for (const entry of batch) {
            if (entry.name.startsWith('.')) continue;
            if (entry.isDirectory) found.push(...await folderFiles(entry));
            else if (isCollectionName(entry.name)) found.push(await entryFile(entry));
        }
    }
    return found;
}

async function droppedFiles(transfer) {
    if (!transfer) return [];
    const entries = [...(transfer.items ?? [])].map((item) => item.webkitGetAsEntry?.()).filter(Boolean);
    if (!entries.some((entry) => entry.isDirectory)) return [...transfer.files];
    const files = [];
    for (const entry of entries) {
        if (entry.isDirectory) files.push(...await folderFiles(entry));
        else files.push(await entryFile(entry));
    }
    return files;
}
