// SPDX-License-Identifier: MIT
// Puts the page into one file: the stylesheet, the script, the tiles, and
// the worker (page/worker.js, with the cratewise package it is written on,
// the library's WebAssembly inside, bundled by esbuild) as the text of a
// script element that the page starts as a Blob worker, so the page works
// from file:// as well as served. The page's own code reaches the library
// only through the package: it stops when that code calls the library's
// functions or compares a status with a number.
//
//   node tools/bundle.mjs PACKAGE_DIR OUTPUT_HTML
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import vm from 'node:vm';
import { buildSync, transformSync } from 'esbuild';

const [packageDir, outputPath] = process.argv.slice(2);
if (!packageDir || !outputPath) {
    console.error('usage: node tools/bundle.mjs PACKAGE_DIR OUTPUT_HTML');
    process.exit(2);
}
const web = join(dirname(fileURLToPath(import.meta.url)), '..');
const read = (path) => readFileSync(join(web, path), 'utf8');

function fail(text) {
    console.error(`bundle: ${text}`);
    process.exit(1);
}

// The worker as a classic script: the page starts it from a Blob, where a
// module worker could not import anything. It draws large maps, so it
// takes the page's one reading of a grid's cells before its own code, and
// the page's one way of finding a puzzle's set.
const cellKinds = read('page/cell_kinds.js');
const setOfPuzzle = read('page/set_of_puzzle.js');
const shared = `${cellKinds}\n${setOfPuzzle}`;
const bundled = buildSync({
    entryPoints: [join(web, 'page/worker.js')],
    bundle: true,
    format: 'iife',
    target: 'es2022',
    minify: true,
    legalComments: 'none',
    banner: { js: shared },
    alias: { cratewise: join(packageDir, 'cratewise.js') },
    write: false,
    logLevel: 'error',
});
const worker = bundled.outputFiles[0].text;
const workerOwn = [cellKinds, setOfPuzzle, read('page/text.js'), read('page/worker.js')];
// The page's own scripts, in the order they run: each is a classic script
// of one concern, sharing the page's globals; the opened card's helpers
// before it; main.js, which wires the controls and the worker's answers to
// them, last.
const PAGE_SCRIPTS = ['clipboard.js', 'map_picture.js', 'player.js', 'moves_text.js', 'tap_walk.js',
                      'progress_store.js', 'progress_marks.js', 'level_link.js', 'map_zoom.js', 'solution_replay.js',
                      'puzzle_view.js', 'page_state.js', 'file_names.js', 'set_load.js', 'dropped_files.js',
                      'card_texts.js', 'cards.js', 'set_sections.js', 'card_grid.js', 'duplicates.js', 'filters.js',
                      'print_sheet.js', 'card_actions.js', 'zip_download.js', 'main.js'];
const pageSource = [cellKinds, setOfPuzzle, ...PAGE_SCRIPTS.map((name) => read(`page/${name}`))].join('\n');
// Minified as the worker is, so that the page fits its size: as a classic
// script, whose top-level names the scripts share, esbuild keeps those names
// and shortens only what is local to a function.
const script = transformSync(pageSource, { minify: true, target: 'es2022', legalComments: 'none' }).code;

for (const code of [...workerOwn, pageSource]) {
    const direct = code.match(/\bcratewise_\w+|\bCRATEWISE_\w+|\bcalls\.\w+/);
    if (direct) fail(`the page's code reaches into the library: ${direct[0]}`);
    const numbered = code.match(/\bstatus\s*[!=]==?\s*\d/);
    if (numbered) fail(`a status compared with a number: ${numbered[0]}`);
}

// The tiles are drawn once, by the same code that names them for the maps.
const context = {};
vm.runInNewContext(`${cellKinds}\n${read('page/map_picture.js')}\nthis.tiles = tileDefinitions();`, context);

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
