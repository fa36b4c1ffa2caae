// SPDX-License-Identifier: MIT
// The largest source the package takes, one byte more, and a text whose
// lines need more memory than the library has. The texts are Blobs made of
// one part many times over, so the test holds the part once; the library's
// memory holds the text, up to about 4 GiB, which this file alone (a
// process of its own) leaves behind.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { root } from '../../testing/javascript/harness.mjs';

const packageDir = process.env.CRATEWISE_JS_PACKAGE
    ? resolve(process.env.CRATEWISE_JS_PACKAGE)
    : join(root, 'build-web/js/package');
const { load, MAX_INPUT_BYTES, OutOfMemory } = await import(pathToFileURL(join(packageDir, 'cratewise.js')).href);

const TIME = { timeout: 600_000 };
// 3.75 GiB, as the READMEs and the declarations say.
const LIMIT = 4_026_531_840;
const MiB = 2 ** 20;
const encode = (value) => new TextEncoder().encode(value);
const lineEnds = (bytes) => bytes.reduce((count, byte) => count + (byte === 0x0a), 0);

// A Blob that tells whether it was read.
class WatchedBlob extends Blob {
    reads = 0;

    stream() {
        ++this.reads;
        return super.stream();
    }
}

test('the limit is 3.75 GiB, as the package\'s README and declarations say', () => {
    assert.equal(MAX_INPUT_BYTES, LIMIT);
    assert.equal(LIMIT, 3.75 * 2 ** 30);
    for (const file of ['js/README.md', 'js/cratewise.d.ts']) {
        assert.match(readFileSync(join(root, file), 'utf8'), /4,026,531,840 bytes \(3\.75 GiB\)/, file);
    }
});

test('a source one byte past the limit is refused before it is read', TIME, async () => {
    // Bytes of a fresh buffer are not in memory until they are touched.
    const buffer = new ArrayBuffer(LIMIT + 1);
    const blob = new WatchedBlob(Array(LIMIT / MiB).fill(new Blob([new Uint8Array(MiB)])).concat([encode('x')]));
    assert.equal(blob.size, LIMIT + 1);
    const sources = [['a Blob', blob], ['a Uint8Array', new Uint8Array(buffer)], ['an ArrayBuffer', buffer],
                     ['a DataView', new DataView(buffer)]];
    for (const [label, source] of sources) {
        await assert.rejects(load(source), (error) => error instanceof OutOfMemory && error.requestedBytes === LIMIT + 1,
                             label);
    }
    assert.equal(blob.reads, 0, 'the Blob was never read');
});

test('a text of short lines past what the library holds is refused for its line table', TIME, async () => {
    // 27 bytes and 12 lines a puzzle: the table's 16 bytes a line are 7.1
    // times the text, so 544 MiB of it ask for more than the 4 GiB there are.
    const puzzle = `#####\n#@$.#\n#####\n${'\n'.repeat(9)}`;
    const part = encode(puzzle.repeat(Math.floor(MiB / puzzle.length)));
    const copies = 544;
    const lines = lineEnds(part) * copies;
    await assert.rejects(load(new Blob(Array(copies).fill(new Blob([part])))),
                         (error) => error instanceof OutOfMemory && error.requestedBytes === 16 * (lines + 1));
});

// Each MiB a puzzle with a long note: 5 lines a MiB.
function longLines(copies) {
    const map = ['#####', '#@$.#', '#####'];
    const head = encode(`; Crate\n${map.join('\n')}\n`);
    const part = new Uint8Array(MiB).fill(0x6e);
    part.set(head);
    part[MiB - 2] = 0x0a;
    part[MiB - 1] = 0x0a;
    return { map, noteLength: MiB - head.length - 2, blob: new Blob(Array(copies).fill(new Blob([part]))) };
}

test('a text of exactly the limit loads when its lines are long, beside another large one', TIME, async () => {
    const { map, noteLength, blob } = longLines(LIMIT / MiB);
    assert.equal(blob.size, LIMIT);
    // Kept while the other loads: each has the memory it needs.
    const beside = await load(longLines(256).blob, { name: 'beside.txt' });
    let read = 0;
    const collection = await load(blob, {
        name: 'large.txt',
        onProgress: ({ phase, done }) => { if (phase === 'reading') read = done; },
    });
    try {
        assert.equal(read, LIMIT);
        assert.equal(collection.size, LIMIT);
        assert.equal(collection.puzzles.length, 3840);
        const last = collection.puzzles.at(3839);
        assert.deepEqual(last.mapRows.map((row) => new TextDecoder().decode(row)), map);
        assert.equal(last.span('whole')[0], 3839 * MiB);
        // The note ends two bytes before the text does: every byte came through.
        const [noteBegin] = last.span('below_map');
        assert.equal(last.notes[0].length, noteLength);
        assert.equal(noteBegin + noteLength, LIMIT - 2);
        assert.equal(last.fileName(), 'large_3840.xsb');
        assert.equal(beside.puzzles.at(-1).fileName(), 'beside_256.xsb');
    } finally {
        collection.free();
        beside.free();
    }
});
