// SPDX-License-Identifier: MIT
// The package's check against the header (js/tools/coverage.mjs), on small
// headers, sources and declarations written here: each miss it must report,
// and the ways of naming a call that must and must not count.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { callProblems, declarationProblems, headerCalls } from '../tools/coverage.mjs';

// Twenty calls at least, as a real header has; the check refuses fewer.
const filler = Array.from({ length: 20 }, (_, k) => `CRATEWISE_EXPORT int cratewise_call_${k}(void);`);
const used = filler.map((_, k) => `calls.cratewise_call_${k}();`).join('\n');
const header = (...more) => [...filler, ...more].join('\n');

test('the header\'s calls are its CRATEWISE_EXPORT declarations, not the calls its comments name', () => {
    const calls = headerCalls(header('/* CRATEWISE_EXPORT int cratewise_in_comment(void); */',
                                     'CRATEWISE_EXPORT const char* cratewise_last(int a,\n    int b);'));
    assert.equal(calls.length, 21);
    assert.equal(calls.at(-1), 'cratewise_last');
    assert.throws(() => headerCalls('CRATEWISE_EXPORT int cratewise_alone(void);'), /only 1 calls/);
});

test('each call is made or listed as left out, and nothing else is listed', () => {
    const extra = 'CRATEWISE_EXPORT int cratewise_extra(void);';
    const cases = [
        ['made by a call', [used, 'lib.calls.cratewise_extra();'], {}, []],
        ['made by name, in a string', [used, "libraryWord(lib, 'cratewise_extra', 1);"], {}, []],
        ['listed as left out', [used], { cratewise_extra: 'why' }, []],
        ['named in a comment only', [used, '// cratewise_extra() is not needed\n/* cratewise_extra */'], {},
         ['cratewise_extra is neither called nor listed as not called']],
        ['missing', [used], {}, ['cratewise_extra is neither called nor listed as not called']],
        ['made and listed', [used, 'calls.cratewise_extra();'], { cratewise_extra: 'why' },
         ['cratewise_extra is called, yet listed as not called']],
        ['listed but not declared', [used, 'calls.cratewise_extra();'], { cratewise_gone: 'why' },
         ['cratewise_gone is listed as not called, but the header declares no such call']],
    ];
    for (const [name, sources, notCalled, expected] of cases) {
        assert.deepEqual(callProblems(header(extra), sources, notCalled), expected, name);
    }
});

test('each named enumeration is exported and declared member for member, and PartLike takes every part', () => {
    const enums = header('typedef enum cratewise_part { CRATEWISE_PART_WHOLE = 0, CRATEWISE_PART_MAP = 2 } cratewise_part;',
                         'typedef enum cratewise_status { CRATEWISE_OK = 0, CRATEWISE_ERROR_X = 1 } cratewise_status;');
    const types = ['export declare const Part: Readonly<{', '    /** All of it. */', '    WHOLE: 0;', '    MAP: 2;', '}>;',
                   "export type PartLike = Part | 'whole' | 'map';"].join('\n');
    const exported = { Part: { WHOLE: 0, MAP: 2 } };
    const cases = [
        ['in step', types, exported, []],
        ['not exported', types, {},
         ["the package's Part is { missing }, the header's cratewise_part { WHOLE: 0, MAP: 2 }"]],
        ['a member short in the package', types, { Part: { WHOLE: 0 } },
         ["the package's Part is { WHOLE: 0 }, the header's cratewise_part { WHOLE: 0, MAP: 2 }"]],
        ['a value wrong in the declarations', types.replace('MAP: 2;', 'MAP: 1;'), exported,
         ['cratewise.d.ts declares Part as { WHOLE: 0, MAP: 1 }, the header\'s cratewise_part is { WHOLE: 0, MAP: 2 }']],
        ['not declared', types.replace('const Part:', 'const Parts:'), exported,
         ['cratewise.d.ts declares Part as { nothing }, the header\'s cratewise_part is { WHOLE: 0, MAP: 2 }']],
        ['a part name short', types.replace(" | 'map'", ''), exported,
         ["cratewise.d.ts's PartLike takes 'whole', the parts are 'whole, map'"]],
    ];
    for (const [name, declared, exports, expected] of cases) {
        assert.deepEqual(declarationProblems(enums, declared, exports), expected, name);
    }
});
