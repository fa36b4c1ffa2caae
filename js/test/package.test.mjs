// SPDX-License-Identifier: MIT
// The npm package against the native side: every fact of every puzzle as
// the C++ library describes it (testing/oracles/facts.cpp, built by the
// native build as testing/facts), and its zip against the tool's files, on the
// fixtures, on generated sets and on sets written for what they lack.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join, resolve } from 'node:path';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';
import { compareFolders, nativeBuild, root, runTool, scratchDir, unzip, unzipTest } from '../../testing/javascript/harness.mjs';
import { fixtureSets, writtenSets } from '../../testing/javascript/sets.mjs';

// The package as `make web` puts it together (build-web/js/package).
const packageDir = process.env.CRATEWISE_JS_PACKAGE
    ? resolve(process.env.CRATEWISE_JS_PACKAGE)
    : join(root, 'build-web/js/package');
const cratewise = await import(pathToFileURL(join(packageDir, 'cratewise.js')).href);
const { crc32 } = await import(pathToFileURL(join(packageDir, 'zip.js')).href);

const LIMIT = { timeout: 600_000 };

// What the C++ library says of a file.
const factsProgram = join(nativeBuild, 'testing/facts');

function facts(input, name, extension) {
    const args = [input, '--name', name];
    if (extension !== undefined) args.push('--extension', extension);
    return JSON.parse(execFileSync(factsProgram, args, { maxBuffer: 1 << 30, timeout: 300_000 }));
}

const hex = (bytes) => Buffer.from(bytes.buffer, bytes.byteOffset, bytes.byteLength).toString('hex');
const optionalHex = (bytes) => (bytes === null ? null : hex(bytes));

// What a puzzle says and what its map is, as the facts program writes it.
function says(puzzle) {
    const { player } = puzzle;
    return {
        title: optionalHex(puzzle.title), author: optionalHex(puzzle.author),
        keys: puzzle.keys.map(({ key, name, value }) => ({ key, name, value: hex(value) })),
        variant: puzzle.variant, grid: puzzle.grid.map(hex), player: player && [player.row, player.column],
        problems: puzzle.problems, identity: puzzle.identity, as_it_stands: puzzle.identityAsItStands ? 1 : 0,
        canonical: hex(puzzle.canonical),
    };
}
const PARTS = ['whole', 'above_map', 'map', 'below_map'];

const sets = [...fixtureSets(), ...writtenSets(scratchDir('sets'))];

for (const set of sets) {
    test(`${set.label}: every fact as the C++ library gives it`, LIMIT, async () => {
        const expected = facts(set.input, set.name, set.extension);
        const collection = await cratewise.load(readFileSync(set.input), { name: set.name });
        try {
            assert.equal(collection.splits, expected.splits === 1);
            assert.equal(hex(collection.header), expected.header);
            assert.equal(collection.headerSearchFailed, expected.header_search_failed === 1);
            assert.equal(collection.titlesTouchMaps, expected.titles_touch_maps === 1);
            assert.equal(collection.format, expected.format);
            assert.equal(collection.formatText, expected.format_text);
            assert.equal(Buffer.from(collection.stem).toString('hex'), expected.stem);
            assert.equal(collection.puzzles.length, expected.puzzles.length);
            const names = collection.fileNames(set.extension);
            for (const [k, want] of expected.puzzles.entries()) {
                const puzzle = collection.puzzles.at(k);
                const got = {
                    index: puzzle.index, width: puzzle.width, height: puzzle.height, boxes: puzzle.boxes,
                    goals: puzzle.goals, players: puzzle.players, is_hexoban: puzzle.isHexoban ? 1 : 0,
                    parts: PARTS.map((part) => {
                        const [begin, end] = puzzle.span(part);
                        return { begin, end, line_count: puzzle.lineCount(part),
                                 lines: puzzle.lines(part).map(hex),
                                 lines_with_ends: puzzle.lines(part, { withEnds: true }).map(hex) };
                    }),
                    file_name: Buffer.from(puzzle.fileName(set.extension)).toString('hex'),
                    file_bytes: hex(puzzle.fileBytes()),
                    ...says(puzzle),
                };
                assert.deepEqual(got, want, `puzzle ${k + 1}`);
                assert.equal(names[k], puzzle.fileName(set.extension));
                assert.deepEqual(puzzle.aboveMap.map(hex), want.parts[1].lines);
                assert.deepEqual(puzzle.mapRows.map(hex), want.parts[2].lines);
                assert.deepEqual(puzzle.notes.map(hex), want.parts[3].lines);
            }
        } finally {
            collection.free();
        }
    });

    test(`${set.label}: the zip holds exactly the tool's files`, LIMIT, async () => {
        const collection = await cratewise.load(readFileSync(set.input), { name: set.name });
        try {
            if (!collection.splits) {
                assert.throws(() => collection.zipStream(set.extension), /gives no files/);
                return;
            }
            const zipPath = join(scratchDir('zip'), `${collection.stem}.zip`);
            const zip = await collection.zip(set.extension);
            assert.equal(collection.zipSize(set.extension), zip.length, 'the zip is the size it was said to be');
            writeFileSync(zipPath, zip);
            assert.equal(unzipTest(zipPath).status, 0, unzipTest(zipPath).stdout);
            const { dir } = runTool(set.input, set.name, set.extension);
            assert.deepEqual(compareFolders(dir, unzip(zipPath)), []);
            if (existsSync(set.expected ?? '')) assert.deepEqual(compareFolders(set.expected, dir), []);
        } finally {
            collection.free();
        }
    });
}

test('a zip of more than 65,535 files takes the ZIP64 records, read back whole by unzip', LIMIT, async () => {
    const dir = scratchDir('zip64');
    const input = join(dir, 'many.txt');
    writeFileSync(input, execFileSync(join(nativeBuild, 'testing/gen'), ['70000', '--seed', '5'],
                                      { maxBuffer: 1 << 30 }));
    const collection = await cratewise.load(readFileSync(input), { name: 'many.txt' });
    const zipPath = join(dir, 'many.zip');
    const progress = [];
    writeFileSync(zipPath, await collection.zip('xsb', { onProgress: (done, all) => progress.push([done, all]) }));
    const zip = readFileSync(zipPath);
    assert.equal(collection.zipSize(), zip.length);
    collection.free();
    assert.equal(zip.readUInt32LE(zip.length - 22 - 20 - 56), 0x06064b50, 'the ZIP64 end record');
    assert.equal(zip.readUInt16LE(zip.length - 22 + 10), 0xffff, 'the plain end record defers the count');
    assert.deepEqual(progress.at(-1), [70000, 70000]);
    assert.ok(progress.length > 2, 'progress moves while the zip is made');
    assert.deepEqual(compareFolders(runTool(input, 'many.txt').dir, unzip(zipPath)), []);
});

// A stream that went on after it was cancelled would do so in its next
// slice, which it starts from a timer of its own; timers of one delay fire
// in the order they were set, so by the end of these turns any such slice
// has run. No time is waited for, only the timers before ours.
async function timerTurns(count) {
    for (let turn = 0; turn < count; ++turn) await new Promise((resume) => setTimeout(resume, 0));
}

test('the zip streams: blocks come as they are read, and cancelling stops it', LIMIT, async () => {
    const input = execFileSync(join(nativeBuild, 'testing/gen'), ['20000', '--seed', '9'], { maxBuffer: 1 << 30 });
    const collection = await cratewise.load(input, { name: 'stream.txt' });
    let filesDone = 0;
    const reader = collection.zipStream('xsb', { onProgress: (done) => { filesDone = done; } }).getReader();
    const first = await reader.read();
    assert.ok(first.value.length > 0);
    assert.ok(filesDone > 0 && filesDone < 20000, `one block made of ${filesDone} files, not the whole zip`);
    await reader.cancel();
    const stopped = filesDone;
    await timerTurns(3);
    assert.equal(filesDone, stopped, 'nothing more is made once cancelled');
    // Cancelled while a block is being made: that block is the last word.
    const second = collection.zipStream('xsb', { onProgress: (done) => { filesDone = done; } }).getReader();
    await second.read();
    const pendingRead = second.read();
    await second.cancel();
    assert.equal((await pendingRead).done, true);
    const then = filesDone;
    await timerTurns(3);
    assert.equal(filesDone, then, 'no progress once cancelled');
    // The collection stays readable after a cancelled zip.
    assert.equal(collection.puzzles.at(-1).number, 20000);
    collection.free();
});

test('CRC-32 of known texts', () => {
    const cases = [['', 0], ['a', 0xe8b7be43], ['123456789', 0xcbf43926],
                   ['The quick brown fox jumps over the lazy dog', 0x414fa339]];
    for (const [value, want] of cases) assert.equal(crc32(new TextEncoder().encode(value)), want, value);
});

test('load takes bytes, buffers and Blobs, named after a File', LIMIT, async () => {
    const bytes = readFileSync(join(root, 'examples/sampler.txt'));
    const views = [new Uint8Array(bytes), bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length),
                   new DataView(bytes.buffer, bytes.byteOffset, bytes.length), new Blob([bytes])];
    for (const source of views) {
        const collection = await cratewise.load(source);
        assert.equal(collection.puzzles.length, 6);
        assert.equal(collection.puzzles.at(0).fileName(), 'collection_1.xsb');
        collection.free();
    }
    const reads = [];
    const file = await cratewise.load(new File([bytes], 'my.levels.txt'), { onProgress: (p) => reads.push(p.phase) });
    assert.equal(file.stem, 'my.levels');
    assert.deepEqual([...new Set(reads)], ['reading', 'analysing']);
    assert.deepEqual([...file.puzzles].map((p) => p.number), [1, 2, 3, 4, 5, 6]);
    assert.equal(file.puzzles.at(6), undefined);
    assert.equal(file.puzzles.at(-1).number, 6);
    file.free();
});

test('puzzles[k] reads as a read-only array does', LIMIT, async () => {
    const collection = await cratewise.load(readFileSync(join(root, 'examples/sampler.txt')));
    const { puzzles } = collection;
    try {
        assert.ok(puzzles instanceof cratewise.Puzzles);
        assert.deepEqual([0, 5, '0', '5'].map((k) => puzzles[k].number), [1, 6, 1, 6]);
        assert.equal(puzzles[2].fileName(), puzzles.at(2).fileName());
        // Keys that are no index of six puzzles, as for an array of six.
        for (const key of [6, 2 ** 32, -1, '-0', 1.5, '01', '1e0', ' 1', '', 'NaN', 'Infinity']) {
            assert.equal(puzzles[key], undefined, `puzzles[${JSON.stringify(key)}]`);
            assert.equal(key in puzzles, false, `${JSON.stringify(key)} in puzzles`);
        }
        assert.ok(0 in puzzles && 5 in puzzles);
        assert.equal(puzzles.length, 6);
        assert.deepEqual(Object.keys(puzzles), ['0', '1', '2', '3', '4', '5', 'length']);
        assert.deepEqual(Array.from(puzzles, (p) => p.number), [1, 2, 3, 4, 5, 6]);
        assert.deepEqual(Array.prototype.map.call(puzzles, (p) => p.number), [1, 2, 3, 4, 5, 6]);
        assert.deepEqual([puzzles.at(-1).number, puzzles.at(0).number, puzzles.at(6)], [6, 1, undefined]);
        assert.equal(Object.getOwnPropertyDescriptor(puzzles, 3).value.number, 4);
        // Written to, in a module's strict mode, the list throws and stays as it was.
        const writes = [() => { puzzles[0] = null; }, () => { puzzles[9] = null; }, () => { delete puzzles[0]; },
                        () => Object.defineProperty(puzzles, 1, { value: null }), () => { puzzles.length = 2; }];
        for (const write of writes) assert.throws(write, TypeError, String(write));
        assert.deepEqual([...puzzles].map((p) => p.number), [1, 2, 3, 4, 5, 6]);
    } finally {
        collection.free();
    }
});

test('wrong arguments, freed collections and sizes past wasm32 are errors', LIMIT, async () => {
    const { load, OutOfMemory } = cratewise;
    await assert.rejects(load('a string'), TypeError);
    await assert.rejects(load(new Uint8Array(1), { name: 'a\0b' }), TypeError);
    // A Blob larger than wasm32 can hold is refused before it is read.
    const huge = Object.create(Blob.prototype, { size: { value: 2 ** 33 } });
    await assert.rejects(load(huge), (error) => error instanceof OutOfMemory && error.requestedBytes === 2 ** 33);
    const aborted = new AbortController();
    aborted.abort();
    await assert.rejects(load(new Blob(['x']), { signal: aborted.signal }), { name: 'AbortError' });
    const collection = await load(readFileSync(join(root, 'examples/sampler.txt')));
    assert.throws(() => collection.puzzles.at(0).lines('title'), RangeError);
    assert.throws(() => collection.fileNames('a\0'), /cannot be written as files/);
    const puzzle = collection.puzzles.at(0);
    collection.free();
    collection.free();
    assert.throws(() => puzzle.mapRows, /freed/);
    assert.throws(() => collection.splits, /freed/);
});

test('a file in another form of levels is told by its format, in the library\'s words', LIMIT, async () => {
    const cases = [
        ['tests/other_formats/levels.slc', cratewise.Format.XML, 'an XML (SLC) collection'],
        ['tests/other_formats/run_length.txt', cratewise.Format.RUN_LENGTH, 'a set in run-length rows'],
        ['examples/sampler.txt', cratewise.Format.TEXT, 'a text collection'],
    ];
    for (const [path, format, words] of cases) {
        const collection = await cratewise.load(readFileSync(join(root, path)), { name: path });
        assert.equal(collection.format, format, path);
        assert.equal(collection.formatText, words, path);
        collection.free();
    }
    assert.deepEqual({ ...cratewise.Format }, { TEXT: 0, XML: 1, RUN_LENGTH: 2 });
});

test('lines with trimBlank leave out the blank lines at either end of a part', LIMIT, async () => {
    const collection = await cratewise.load(new TextEncoder().encode(
        'Set\n\n; one\n\n#####\n#@$.#\n#####\n\nnote\n\n\n; two\n#####\n#@$.#\n#####\n'));
    const shown = (k, part) => collection.puzzles.at(k).lines(part, { trimBlank: true }).map((l) => cratewise.text(l));
    assert.deepEqual(shown(0, 'above_map'), ['; one']);
    assert.deepEqual(shown(0, 'below_map'), ['note']);
    assert.deepEqual(shown(1, 'above_map'), ['; two']);
    assert.deepEqual(collection.puzzles.at(0).lines('above_map').map((l) => cratewise.text(l)), ['; one', '']);
    collection.free();
});

test('text decodes UTF-8 and falls back to Latin-1', () => {
    assert.equal(cratewise.text(Buffer.from('café', 'utf8')), 'café');
    assert.equal(cratewise.text(Buffer.from([0x63, 0x61, 0x66, 0xe9])), 'café');
    assert.equal(cratewise.text([Buffer.from('a'), Buffer.from([0x80])]), 'a\n\u0080');
});

