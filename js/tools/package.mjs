// SPDX-License-Identifier: MIT
// Puts the npm package together in a folder, ready for `npm pack`: the
// module's own files, the library's WebAssembly inside a module of its own
// (as base64, so that it loads the same in Node, in a browser and from any
// bundler, with no file to fetch), the library's constants read out of its
// header, the declarations for TypeScript before 5.7 (which has no
// Uint8Array<ArrayBuffer>, and reads a plain Uint8Array in its place), and
// the manifest with the project's version.
//
//   node tools/package.mjs WASM CRATEWISE_H VERSION OUTPUT_DIR
import { copyFileSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { constantsModule } from './constants.mjs';
import { callProblems, declarationProblems } from './coverage.mjs';

const [wasmPath, headerPath, version, output] = process.argv.slice(2);
if (!wasmPath || !headerPath || !version || !output) {
    console.error('usage: node tools/package.mjs WASM CRATEWISE_H VERSION OUTPUT_DIR');
    process.exit(2);
}
const js = join(dirname(fileURLToPath(import.meta.url)), '..');

rmSync(output, { recursive: true, force: true });
mkdirSync(output, { recursive: true });
const manifest = JSON.parse(readFileSync(join(js, 'package.in.json'), 'utf8'));
const sources = readdirSync(join(js, 'src')).filter((file) => file.endsWith('.js')).sort();
const files = [...sources, 'wasm.js', 'constants.js', 'cratewise.d.ts', 'ts5.6/cratewise.d.ts', 'README.md', 'LICENSE'];
writeFileSync(join(output, 'package.json'),
              `${JSON.stringify({ name: manifest.name, version, ...manifest, files }, null, 2)}\n`);
for (const file of sources) copyFileSync(join(js, 'src', file), join(output, file));
copyFileSync(join(js, 'cratewise.d.ts'), join(output, 'cratewise.d.ts'));
// The one generic the declarations use is the type of the bytes they give;
// any other would fail the older compilers, and stops the build here.
const types = readFileSync(join(js, 'cratewise.d.ts'), 'utf8');
const generic = 'export type Bytes = Uint8Array<ArrayBuffer>;';
const olderTypes = types.replace(generic, 'export type Bytes = Uint8Array;');
if (olderTypes === types || /\b(\w+Array|DataView|ArrayBufferView)</.test(olderTypes)) {
    console.error(`package: cratewise.d.ts must declare "${generic}" and no other generic typed array`);
    process.exit(1);
}
mkdirSync(join(output, 'ts5.6'));
writeFileSync(join(output, 'ts5.6', 'cratewise.d.ts'),
              `// For TypeScript before 5.7: cratewise.d.ts with Bytes a plain Uint8Array.\n${olderTypes}`);
copyFileSync(join(js, 'README.md'), join(output, 'README.md'));
copyFileSync(join(js, '..', 'LICENSE'), join(output, 'LICENSE'));
writeFileSync(join(output, 'constants.js'), constantsModule(readFileSync(headerPath, 'utf8')));
const wasm = readFileSync(wasmPath).toString('base64');
writeFileSync(join(output, 'wasm.js'),
              `// The Cratewise library ${version}, compiled to WebAssembly (base64).\n` +
              `export const wasmBase64 =\n    '${wasm}';\n`);

// The package against the header: every C call made or named as left out,
// every enumeration exported and declared as the header has it. A miss
// leaves no package behind, so the build stops here until it is put right.
const header = readFileSync(headerPath, 'utf8');
const problems = [
    ...callProblems(header, sources.map((file) => readFileSync(join(js, 'src', file), 'utf8'))),
    ...declarationProblems(header, types, await import(pathToFileURL(join(output, 'cratewise.js')).href)),
];
if (problems.length > 0) {
    for (const problem of problems) console.error(`package: ${problem}`);
    console.error('package: see js/tools/coverage.mjs');
    rmSync(output, { recursive: true, force: true });
    process.exit(1);
}
