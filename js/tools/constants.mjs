// SPDX-License-Identifier: MIT
// The numbers of the C interface's enumerations (statuses, scan paths,
// parts, keys, variants, problems) and its text constants (the default
// extension) as named JavaScript constants, and the enumerations the package
// offers as objects (Part, Key, ...), read out of the library's header, so
// that the package names every one of them and the header stays their one
// source.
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

// The header's text constants, `#define CRATEWISE_NAME "text"`, as
// [[name, text]]: plain ASCII within the quotes, no escape, so that the
// text reads the same in C and in JavaScript.
export function textConstants(header) {
    const found = [];
    for (const match of header.matchAll(/^#define\s+(CRATEWISE_[A-Z0-9_]+)\s+"([^"\\]*)"\s*$/gm)) {
        if (!/^[\x20-\x7e]*$/.test(match[2])) throw new Error(`${match[1]} is not plain ASCII`);
        found.push([match[1], match[2]]);
    }
    return found;
}

// The enumerations whose members all carry their type's name, such as
// CRATEWISE_PART_MAP of cratewise_part, as the package's frozen objects:
// [{ type, name: 'Part', members: [['MAP', 2]] }], the members in the
// header's order. Those that do not (the statuses, the scan paths) have
// none.
export function namedEnumerations(header) {
    const named = [];
    for (const { type, members } of enumerations(header)) {
        const prefix = `${type.toUpperCase()}_`;
        if (!members.every(([member]) => member.startsWith(prefix))) continue;
        const name = type.slice('cratewise_'.length).split('_')
            .map((word) => word[0].toUpperCase() + word.slice(1)).join('');
        named.push({ type, name, members: members.map(([member, value]) => [member.slice(prefix.length), value]) });
    }
    return named;
}

export function constantsModule(header, { script = false } = {}) {
    const lines = ['// Generated from include/cratewise/cratewise.h by js/tools/constants.mjs.'];
    const declare = script ? 'const' : 'export const';
    for (const { type, members } of enumerations(header)) {
        lines.push(`// ${type}`);
        for (const [name, value] of members) lines.push(`${declare} ${name} = ${value};`);
    }
    for (const { type, name, members } of namedEnumerations(header)) {
        lines.push(`// ${type}, member for member`);
        lines.push(`${declare} ${name} = Object.freeze({`);
        for (const [member, value] of members) lines.push(`    ${member}: ${value},`);
        lines.push('});');
    }
    const texts = textConstants(header);
    if (texts.length > 0) lines.push('// text constants');
    for (const [name, value] of texts) lines.push(`${declare} ${name} = ${JSON.stringify(value)};`);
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
