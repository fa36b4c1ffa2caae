// SPDX-License-Identifier: MIT
// What the package must keep in step with the library's header, checked as
// it is put together: it makes every C call the header declares, or names
// the call below with the reason it does not; and cratewise.d.ts declares
// each enumeration the package offers (Part, Key, ...) member for member as
// the header has it, and the part names PartLike takes. A call or member
// added to the header stops the build until the package and its types have
// it.
import { namedEnumerations } from './constants.mjs';

// The calls the package leaves out, and why. One named here that the
// package makes after all, or that the header no longer declares, fails the
// check too, so that this stays true.
export const NOT_CALLED = Object.freeze({
    // The package always scans the widest way the module has, wasm SIMD,
    // which every engine that runs the module has too; choosing the scalar
    // scan serves the library's own tests, which run in WebAssembly as well.
    cratewise_scan_path_name: 'the package always scans with wasm SIMD',
    cratewise_scan_path_named: 'the package always scans with wasm SIMD',
    cratewise_options_set_scan_path: 'the package always scans with wasm SIMD',
    // version() gives the text; a number to compare serves C's builds.
    cratewise_version_number: 'version() gives the version',
});

// Code with its comments blanked out and its strings kept, so that a call a
// comment names does not count as made, while one made by name
// (lib.calls['cratewise_key_name']) does.
function withoutComments(code) {
    return code.replace(/('(?:\\.|[^'\\\n])*'|"(?:\\.|[^"\\\n])*"|`(?:\\.|[^`\\])*`)|\/\/[^\n]*|\/\*[\s\S]*?\*\//g,
                        (match, string) => (string === undefined ? ' ' : string));
}

// The C calls of a header: `CRATEWISE_EXPORT <result> cratewise_name(`.
export function headerCalls(header) {
    const code = header.replace(/\/\*[\s\S]*?\*\//g, ' ').replace(/\/\/[^\n]*/g, ' ');
    const calls = [...code.matchAll(/CRATEWISE_EXPORT[^(;{}]*?\b(cratewise_[a-z0-9_]+)\s*\(/g)].map((m) => m[1]);
    if (calls.length < 20) throw new Error(`only ${calls.length} calls found in the header`);
    return calls;
}

// Problems of the package's sources (their texts) against the header, one
// line each; none when they agree.
export function callProblems(header, sources, notCalled = NOT_CALLED) {
    const calls = headerCalls(header);
    const code = sources.map(withoutComments).join('\n');
    const problems = [];
    for (const call of calls) {
        const made = new RegExp(`\\b${call}\\b`).test(code);
        const left = Object.hasOwn(notCalled, call);
        if (made && left) problems.push(`${call} is called, yet listed as not called`);
        if (!made && !left) problems.push(`${call} is neither called nor listed as not called`);
    }
    for (const call of Object.keys(notCalled)) {
        if (!calls.includes(call)) problems.push(`${call} is listed as not called, but the header declares no such call`);
    }
    return problems;
}

// The members of `export declare const NAME: Readonly<{ ... }>;` of a
// declarations file, as [[member, value]], or null when it declares none.
function declaredMembers(types, name) {
    const declaration = types.match(new RegExp(`export declare const ${name}: Readonly<\\{([^}]*)\\}>;`));
    if (!declaration) return null;
    const body = withoutComments(declaration[1]);
    return [...body.matchAll(/(\w+)\s*:\s*(\d+)\s*;/g)].map((m) => [m[1], Number(m[2])]);
}

// Problems of the package (its module's exports) and of cratewise.d.ts
// against the header, one line each: each enumeration whose members carry
// its type's name is exported and declared, member for member.
export function declarationProblems(header, types, exports) {
    const problems = [];
    for (const { type, name, members } of namedEnumerations(header)) {
        const want = members.map(([member, value]) => `${member}: ${value}`).join(', ');
        const given = exports[name];
        const gave = given === undefined ? null
            : Object.entries(given).map(([member, value]) => `${member}: ${value}`).join(', ');
        if (gave !== want) problems.push(`the package's ${name} is { ${gave ?? 'missing'} }, the header's ${type} { ${want} }`);
        const declared = declaredMembers(types, name);
        const have = declared?.map(([member, value]) => `${member}: ${value}`).join(', ');
        if (have !== want) problems.push(`cratewise.d.ts declares ${name} as { ${have ?? 'nothing'} }, the header's ${type} is { ${want} }`);
        if (name === 'Part') {
            const partLike = types.match(/export type PartLike = Part((?:\s*\|\s*'[a-z_]+')*);/);
            const names = partLike ? [...partLike[1].matchAll(/'([a-z_]+)'/g)].map((m) => m[1]).join(', ') : '';
            const wanted = members.map(([member]) => member.toLowerCase()).join(', ');
            if (names !== wanted) problems.push(`cratewise.d.ts's PartLike takes '${names}', the parts are '${wanted}'`);
        }
    }
    return problems;
}
