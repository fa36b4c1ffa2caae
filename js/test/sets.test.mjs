// SPDX-License-Identifier: MIT
// Several collections in one zip: each set's files, exactly the tool's, in
// a folder named after the set, sets of one name kept apart, sets that
// give no files left out; its size said before it is written.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join, resolve } from 'node:path';
import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';
import { compareFolders, root, runTool, scratchDir, unzip, unzipTest } from '../../testing/javascript/harness.mjs';
import { fixtureSets, writtenSets } from '../../testing/javascript/sets.mjs';

const packageDir = process.env.CRATEWISE_JS_PACKAGE
    ? resolve(process.env.CRATEWISE_JS_PACKAGE)
    : join(root, 'build-web/js/package');
const cratewise = await import(pathToFileURL(join(packageDir, 'cratewise.js')).href);

const LIMIT = { timeout: 300_000 };

async function zipOf(stream) {
    return new Uint8Array(await new Response(stream).arrayBuffer());
}

test('each set\'s files in a folder of its own, two sets of one name apart, a set of one puzzle left out', LIMIT,
     async () => {
    const written = writtenSets(scratchDir('sets'));
    const fixture = fixtureSets().find((set) => set.label === 'fixture sampler') ?? fixtureSets()[0];
    const generated = written.find((set) => set.name === 'generated.txt');
    const crlf = written.find((set) => set.name === 'generated crlf.sok');
    const single = join(scratchDir('single'), 'single.txt');
    writeFileSync(single, '; Alone\n#####\n#@$.#\n#####\n');
    // [input, the name it is read under, the folder expected by hand]
    const sets = [[generated.input, 'levels.txt', 'levels'], [fixture.input, 'other.sok', 'other'],
                  [crlf.input, 'levels.txt', 'levels (2)'], [single, 'single.txt', null],
                  [fixture.input, 'levels.xsb', 'levels (3)']];
    const collections = [];
    for (const [input, name] of sets) collections.push(await cratewise.load(readFileSync(input), { name }));
    try {
        assert.deepEqual(cratewise.setFolders(collections), ['levels', 'other', 'levels (2)', 'single', 'levels (3)']);
        for (const extension of [undefined, 'hsb']) {
            const zip = await zipOf(cratewise.zipSetsStream(collections, extension));
            assert.equal(cratewise.zipSetsSize(collections, extension), zip.length, 'the zip is the size it was said to be');
            const zipPath = join(scratchDir('zip'), 'sets.zip');
            writeFileSync(zipPath, zip);
            assert.equal(unzipTest(zipPath).status, 0, unzipTest(zipPath).stdout);
            const unzipped = unzip(zipPath);
            const folders = sets.filter(([, , folder]) => folder !== null);
            assert.deepEqual(readdirSync(unzipped).sort(), folders.map(([, , folder]) => folder).sort());
            for (const [input, name, folder] of folders) {
                const tool = runTool(input, name, extension);
                assert.deepEqual(compareFolders(tool.dir, join(unzipped, folder)), [], `${folder}, ${extension ?? 'xsb'}`);
            }
        }
        assert.throws(() => cratewise.zipSetsStream([collections[3]]), /give no files/);
        assert.throws(() => cratewise.zipSetsSize(collections, 'a/b'), /cannot be written/);
    } finally {
        for (const collection of collections) collection.free();
    }
});
