// SPDX-License-Identifier: MIT
// The numbers of the C interface's enumerations (statuses, scan paths,
// parts) as named JavaScript constants, read out of the library's header,
// so that the package names every status and part and the header stays
// their one source.
//
//   node tools/constants.mjs [--script] CRATEWISE_H OUTPUT_JS
//
// --script writes plain declarations for a classic script, not a module.
//
// Every enumerator must be written as `CRATEWISE_NAME = N`: one without its
// number, or a name given twice, stops the build, as would a header with no
// enumeration at all.
import { readFileSync, writeFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';

// The enumerations of a C header's text: [{ type, members: [[name, value]] }].
export function enumerations(header) {
    const code = header.replace(/\/\*[\s\S]*?\*\//g, ' ').replace(/\/\/[^\n]*/g, ' ');
    const found = [];
    for (const match of code.matchAll(/typedef\s+enum\s+(\w+)\s*\{([^}]*)\}\s*(\w+)\s*;/g)) {
        const [, tag, body, type] = match;
        if (tag !== type) throw new Error(`enum ${tag} is named ${type} by its typedef`);
        const members = body.split(',').map((item) => item.trim()).filter((item) => item !== '').map((item) => {
            const member = item.match(/^(CRATEWISE_[A-Z0-9_]+)\s*=\s*(\d+)$/);
            if (!member) throw new Error(`enum ${type}: "${item}" is not written as CRATEWISE_NAME = N`);
            return [member[1], Number(member[2])];
        });
        if (members.length === 0) throw new Error(`enum ${type} has no enumerator`);
        found.push({ type, members });
    }
    if (found.length === 0) throw new Error('no enumeration found in the header');
    const seen = new Set();
    for (const { members } of found) {
        for (const [name] of members) {
            if (seen.has(name)) throw new Error(`${name} is given twice`);
            seen.add(name);
        }
    }
    return found;
}

export function constantsModule(header, { script = false } = {}) {
    const lines = ['// Generated from include/cratewise/cratewise.h by js/tools/constants.mjs.'];
    for (const { type, members } of enumerations(header)) {
        lines.push(`// ${type}`);
        for (const [name, value] of members) lines.push(`${script ? '' : 'export '}const ${name} = ${value};`);
    }
    return `${lines.join('\n')}\n`;
}

if (process.argv[1] && import.meta.url === pathToFileURL(process.argv[1]).href) {
    const script = process.argv[2] === '--script';
    const [headerPath, outputPath] = process.argv.slice(script ? 3 : 2);
    if (!headerPath || !outputPath) {
        console.error('usage: node tools/constants.mjs [--script] CRATEWISE_H OUTPUT_JS');
        process.exit(2);
    }
    try {
        writeFileSync(outputPath, constantsModule(readFileSync(headerPath, 'utf8'), { script }));
    } catch (error) {
        console.error(`constants: ${headerPath}: ${error.message}`);
        process.exit(1);
    }
}
