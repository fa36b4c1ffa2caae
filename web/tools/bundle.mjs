// SPDX-License-Identifier: MIT
// Puts the page into one file: the stylesheet, the script, the tiles, and
// the worker with fflate, the library's module (its wasm inside) and the
// library's constants (tools/constants.mjs) as the text of a script element
// that the page starts as a Blob worker, so the page works from file:// as
// well as served. It stops when the worker names a constant the header does
// not define or calls a function the module does not export.
//
//   node tools/bundle.mjs MODULE_JS CONSTANTS_JS OUTPUT_HTML
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import vm from 'node:vm';

const [modulePath, constantsPath, outputPath] = process.argv.slice(2);
if (!modulePath || !constantsPath || !outputPath) {
    console.error('usage: node tools/bundle.mjs MODULE_JS CONSTANTS_JS OUTPUT_HTML');
    process.exit(2);
}
const web = join(dirname(fileURLToPath(import.meta.url)), '..');
const read = (path) => readFileSync(join(web, path), 'utf8');

const fflate = readFileSync(join(web, 'node_modules/fflate/umd/index.js'), 'utf8');
const module = readFileSync(modulePath, 'utf8');
const constants = readFileSync(constantsPath, 'utf8');
const workerOwn = [read('page/text.js'), read('page/worker.js')];
const worker = [fflate, module, constants, ...workerOwn].join('\n;\n');
const script = [read('page/map_picture.js'), read('page/main.js')].join('\n');

function fail(text) {
    console.error(`bundle: ${text}`);
    process.exit(1);
}

// The page's own code names the library's numbers only through the
// constants, and calls only what the module exports.
const defined = new Set([...constants.matchAll(/^const (CRATEWISE_\w+) = /gm)].map((m) => m[1]));
for (const code of [...workerOwn, script]) {
    for (const [name] of code.matchAll(/\bCRATEWISE_\w+/g)) {
        if (!defined.has(name)) fail(`${name} is not a constant of the library's header`);
    }
    for (const [, name] of code.matchAll(/\b(?:library|module)\.(_\w+)\s*\(/g)) {
        if (!module.includes(`Module["${name}"]`)) fail(`the module does not export ${name}`);
    }
    const numbered = code.match(/\bstatus\s*[!=]==?\s*\d/);
    if (numbered) fail(`a status compared with a number: ${numbered[0]}`);
}

// The tiles are drawn once, by the same code that names them for the maps.
const context = {};
vm.runInNewContext(`${read('page/map_picture.js')}\nthis.tiles = tileDefinitions();`, context);

for (const [what, text] of [['the worker', worker], ['the script', script]]) {
    if (/<\/script/i.test(text) || /<!--/.test(text)) fail(`${what} holds a sequence that would end its script element`);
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
