// SPDX-License-Identifier: MIT
// The installed package from Node, the way a project of its own uses it:
// every collection of SETS_DIR split into OUT_DIR/ID/files one puzzle at a
// time (fileName and fileBytes), and its zip written twice, from zip() and
// from zipStream() streamed to disk, the second from a Blob. run.sh compares
// what is written with the tool's files. The sets written for the check
// come with their maps, which every puzzle's rows and counts are held to.
// Prints the run's figures as JSON; ends non-zero on any error.
//
//   node node_check.mjs SETS_DIR OUT_DIR
import { createWriteStream, existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { Readable } from 'node:stream';
import { pipeline } from 'node:stream/promises';
import assert from 'node:assert/strict';
import { libraryVersion, load, text } from 'cratewise';

const [setsDir, outDir] = process.argv.slice(2);
if (!setsDir || !outDir) {
    console.error('usage: node node_check.mjs SETS_DIR OUT_DIR');
    process.exit(2);
}

// Each written set's maps, as run.sh wrote them: rows, a blank line after each map.
function writtenMaps(dir) {
    const path = join(dir, 'maps');
    if (!existsSync(path)) return null;
    return readFileSync(path, 'latin1').split('\n\n').filter((map) => map !== '').map((map) => map.split('\n'));
}

// The counts a map's rows give, by the symbols of the format.
function counted(rows) {
    const count = (symbols) => rows.join('').split('').filter((c) => symbols.includes(c)).length;
    return {
        width: Math.max(...rows.map((row) => row.length)),
        height: rows.length,
        boxes: count('$*'),
        goals: count('.*+'),
        players: count('@+'),
    };
}

const totals = { sets: 0, puzzles: 0, files: 0, bytes: 0, ms: 0 };
let failed = 0;

for (const id of readdirSync(setsDir).sort()) {
    const dir = join(setsDir, id);
    const [name] = readdirSync(join(dir, 'in'));
    const extension = existsSync(join(dir, 'ext')) ? readFileSync(join(dir, 'ext'), 'utf8') : undefined;
    const bytes = readFileSync(join(dir, 'in', name));
    const out = join(outDir, id);
    const files = join(out, 'files');
    mkdirSync(files, { recursive: true });
    try {
        const started = performance.now();
        const collection = await load(bytes, { name });
        try {
            assert.equal(collection.size, bytes.length);
            assert.equal(collection.name, name);
            const names = collection.fileNames(extension);
            assert.equal(names.length, collection.puzzles.length);
            let written = 0;
            if (collection.splits) {
                for (const puzzle of collection.puzzles) {
                    const fileName = puzzle.fileName(extension);
                    assert.equal(fileName, names[puzzle.index], `the name of puzzle ${puzzle.number}`);
                    const fileBytes = puzzle.fileBytes();
                    writeFileSync(join(files, fileName), fileBytes);
                    written += fileBytes.length;
                    totals.files += 1;
                }
                const zip = await collection.zip(extension);
                writeFileSync(join(out, 'zip.zip'), zip);
                assert.equal(collection.zipSize(extension), zip.length, 'zipSize');
                totals.bytes += written;
            } else {
                await assert.rejects(collection.zip(extension), Error, 'a zip of a set that gives no file');
                writeFileSync(join(out, 'no-files'), '');
            }
            totals.puzzles += collection.puzzles.length;

            const maps = writtenMaps(dir);
            if (maps) {
                assert.equal(collection.puzzles.length, maps.length, 'puzzles');
                const hexoban = existsSync(join(dir, 'kind')) && readFileSync(join(dir, 'kind'), 'utf8') === 'hexoban';
                for (const puzzle of collection.puzzles) {
                    const rows = maps[puzzle.index];
                    const at = `puzzle ${puzzle.number}`;
                    assert.deepEqual(puzzle.mapRows.map((row) => Buffer.from(row).toString('latin1')), rows, at);
                    assert.equal(text(puzzle.mapRows), rows.join('\n'), at);
                    const { width, height, boxes, goals, players } = puzzle;
                    assert.deepEqual({ width, height, boxes, goals, players }, counted(rows), at);
                    assert.equal(puzzle.isHexoban, hexoban, `${at}: hexagons`);
                }
            }
        } finally {
            collection.free();
        }

        // The zip again, from the file as a Blob, streamed to disk as it is made.
        const fromBlob = await load(new Blob([bytes]), { name });
        try {
            if (fromBlob.splits) {
                await pipeline(Readable.fromWeb(fromBlob.zipStream(extension)), createWriteStream(join(out, 'stream.zip')));
            }
        } finally {
            fromBlob.free();
        }
        totals.ms += performance.now() - started;
        totals.sets += 1;
    } catch (error) {
        failed += 1;
        console.error(`${name}: ${error.stack ?? error}`);
    }
}

totals.version = await libraryVersion();
console.log(JSON.stringify(totals));
process.exitCode = failed ? 1 : 0;
