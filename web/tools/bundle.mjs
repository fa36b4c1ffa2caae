// SPDX-License-Identifier: MIT
// Puts the page into one file: the stylesheet, the script, the tiles, and
// the worker with fflate and the library's module (its wasm inside) as the
// text of a script element that the page starts as a Blob worker, so the
// page works from file:// as well as served.
//
//   node tools/bundle.mjs MODULE_JS OUTPUT_HTML
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import vm from 'node:vm';

const [modulePath, outputPath] = process.argv.slice(2);
if (!modulePath || !outputPath) {
    console.error('usage: node tools/bundle.mjs MODULE_JS OUTPUT_HTML');
    process.exit(2);
}
const web = join(dirname(fileURLToPath(import.meta.url)), '..');
const read = (path) => readFileSync(join(web, path), 'utf8');

const fflate = readFileSync(join(web, 'node_modules/fflate/umd/index.js'), 'utf8');
const module = readFileSync(modulePath, 'utf8');
const worker = [fflate, module, read('page/text.js'), read('page/worker.js')].join('\n;\n');
const script = [read('page/text.js'), read('page/map_picture.js'), read('page/main.js')].join('\n');

// The tiles are drawn once, by the same code that names them for the maps.
const context = {};
vm.runInNewContext(`${read('page/map_picture.js')}\nthis.tiles = tileDefinitions();`, context);

for (const [what, text] of [['the worker', worker], ['the script', script]]) {
    if (/<\/script/i.test(text) || /<!--/.test(text)) {
        console.error(`bundle: ${what} holds a sequence that would end its script element`);
        process.exit(1);
    }
}

const pieces = { style: read('page/page.css'), tiles: context.tiles, worker, script };
const page = read('page/index.html').replace(/\/\*@(\w+)@\*\/|<!--@(\w+)@-->/g, (marker, a, b) => {
    const piece = pieces[a || b];
    if (piece === undefined) throw new Error(`unknown marker ${marker}`);
    return piece;
});
writeFileSync(outputPath, page);
const gzipped = gzipSync(page, { level: 9 }).length;
console.log(`page: ${outputPath}: ${page.length} bytes, ${gzipped} bytes gzipped (at most 122880)`);
if (gzipped > 122880) {
    console.error('bundle: the page is larger than 120 KB gzipped');
    process.exit(1);
}
