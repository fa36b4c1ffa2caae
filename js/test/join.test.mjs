// SPDX-License-Identifier: MIT
// join(): texts into one set, against sets written here by hand, and the
// refusals, which name the text.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join as joinPath, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { root } from '../../testing/javascript/harness.mjs';

const packageDir = process.env.CRATEWISE_JS_PACKAGE
    ? resolve(process.env.CRATEWISE_JS_PACKAGE)
    : joinPath(root, 'build-web/js/package');
const cratewise = await import(pathToFileURL(joinPath(packageDir, 'cratewise.js')).href);

const bytes = (text) => new TextEncoder().encode(text);
const BOX = '#####\n#@$.#\n#####\n';

test('the files of a split join into the set, their header once', async () => {
    const joined = await cratewise.join([bytes(`Set\n\n; 1\n${BOX}`), bytes(`Set\n\n; 2\n${BOX}note\n`)]);
    assert.ok(joined instanceof Uint8Array);
    assert.deepEqual(joined, bytes(`Set\n\n; 1\n${BOX}\n; 2\n${BOX}note\n`));
});

test('Blobs, ArrayBuffers and CR LF texts join as bytes do', async () => {
    const crlf = BOX.replaceAll('\n', '\r\n');
    const joined = await cratewise.join([new Blob([`A\r\n${crlf}`]), bytes(`B\r\n${crlf}`).buffer]);
    assert.deepEqual(joined, bytes(`A\r\n${crlf}\r\nB\r\n${crlf}`));
});

test('a text that would not come back is refused by its index, a File by its name', async () => {
    const cases = [
        { texts: [bytes(`; a\n${BOX}`)], index: 0 },                                // one puzzle does not split
        { texts: [bytes(`; a\n${BOX}`), bytes(`; b\n${BOX}\n`)], index: 1 },          // a blank line at its end
        { texts: [bytes(`; a\n${BOX}`.slice(0, -1)), bytes(`; b\n${BOX}`)], index: 0 }, // no line end, not last
    ];
    for (const { texts, index } of cases) {
        await assert.rejects(cratewise.join(texts), (error) => {
            assert.ok(error instanceof cratewise.CannotJoin);
            assert.equal(error.index, index);
            assert.match(error.message, new RegExp(`^text ${index} cannot be joined`));
            return true;
        });
    }
    const file = new File([`; b\n${BOX}\n`], 'b.xsb');
    await assert.rejects(cratewise.join([bytes(`; a\n${BOX}`), file]), (error) => {
        assert.equal(error.file, 'b.xsb');
        assert.match(error.message, /^"b\.xsb" cannot be joined/);
        return true;
    });
});

test('wrong arguments are errors', async () => {
    await assert.rejects(cratewise.join([]), /invalid argument/);
    await assert.rejects(cratewise.join([bytes('x'), 3]), TypeError);
    await assert.rejects(cratewise.join('not a list'), TypeError);
});
