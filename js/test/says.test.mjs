// SPDX-License-Identifier: MIT
// What a puzzle says and what its map is, through the npm package, against
// expectations written here by hand on small sets: key lines, titles and
// authors, grids and players, variants, problems, identities, the records of
// a set, the names of files for each way of writing an extension, and the
// package's enumerations against the library's header.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { root, runTool, scratchDir, writtenFile } from '../../testing/javascript/harness.mjs';
import { enumerations, textConstants } from '../tools/constants.mjs';

const packageDir = process.env.CRATEWISE_JS_PACKAGE
    ? resolve(process.env.CRATEWISE_JS_PACKAGE)
    : join(root, 'build-web/js/package');
const cratewise = await import(pathToFileURL(join(packageDir, 'cratewise.js')).href);
const { DEFAULT_EXTENSION, Key, Problem, Variant, load } = cratewise;

const LIMIT = { timeout: 120_000 };
const encode = (value) => new TextEncoder().encode(value);
const shown = (bytes) => (bytes === null ? null : Buffer.from(bytes).toString('latin1'));

async function withSet(text, options, use) {
    const collection = await load(encode(text), options);
    try {
        return await use(collection);
    } finally {
        collection.free();
    }
}

// Two puzzles below a header: the first with keys above and below its map,
// a Comment block closed in another spelling, a Solution over three lines
// and a Date with blanks around it; the second with a lower-case title key
// and a map the walls leave open.
const KEYED_SET = [
    'My set', '',
    '; one', 'Author: Ann', '#####', '#@$.#', '#####',
    'Title: Below title', 'Comment:', 'first line', '  second line', 'comment_end: x',
    'Solution: lurd', ' LURD ', '  udlr', 'Date:   2024-01-02  ', '',
    'title:Second', '#######', '#.@$_-#', '#####', 'Comment: one line', '',
].join('\n');

test('key lines come in order, with the values the format gives them', LIMIT, () =>
    withSet(KEYED_SET, { name: 'my.txt' }, (collection) => {
        const keys = (k) => collection.puzzles.at(k).keys.map(({ key, name, value }) => [key, name, shown(value)]);
        assert.deepEqual(keys(0), [
            [Key.AUTHOR, 'Author', 'Ann'],
            [Key.TITLE, 'Title', 'Below title'],
            [Key.COMMENT, 'Comment', 'first line\n  second line'],
            [Key.SOLUTION, 'Solution', 'lurd\n LURD \n  udlr'],
            [Key.DATE, 'Date', '2024-01-02'],
        ]);
        assert.deepEqual(keys(1), [[Key.TITLE, 'Title', 'Second'], [Key.COMMENT, 'Comment', 'one line']]);
        const first = collection.puzzles.at(0);
        // A key is looked up by its number or by its name in any case.
        const lookUps = [[Key.DATE, '2024-01-02'], ['author', 'Ann'], ['SOLUTION', 'lurd\n LURD \n  udlr'],
                         ['Date Created', null], [Key.EMAIL, null]];
        for (const [key, value] of lookUps) assert.equal(shown(first.key(key)), value, String(key));
        for (const wrong of ['Titles', 'Title:', 0, 13, null]) assert.throws(() => first.key(wrong), RangeError);
    }));

test('a title is the first Title: value, else the first plain line above the map; an author its Author: value', LIMIT,
     async () => {
         const map = '#####\n#@$.#\n#####\n';
         const cases = [
             ['a ";" line', `; 1\n${map}`, '1', null],
             ['blanks around ";"', `  ;  Spaced  \n${map}`, 'Spaced', null],
             ['";" alone passed over', `;\n; Next\n${map}`, 'Next', null],
             ['an empty Title: value', `Title:\n; Shown\n${map}`, '', null],
             ['a Title: below the map', `; Above\n${map}Title: Below\n`, 'Below', null],
             ['notes are no title', `${map}note only\n`, null, null],
             ['a key line is no title', `Author: A\n${map}`, null, 'A'],
             ['CR LF', '; crlf\r\n#####\r\n#@$.#\r\n#####\r\nAuthor: Bob \r\n', 'crlf', 'Bob'],
             ['the first Author: of two', `Author: One\n${map}Author: Two\n`, null, 'One'],
         ];
         for (const [label, text, title, author] of cases) {
             await withSet(text, {}, (collection) => {
                 const puzzle = collection.puzzles.at(0);
                 assert.deepEqual([shown(puzzle.title), shown(puzzle.author)], [title, author], label);
             });
         }
     });

test('the grid reads floor as a space and fills short rows; the player is the one "@" or "+"', LIMIT,
     () => withSet('#######\n#@$_-.#\n####\n', {}, (collection) => {
         const puzzle = collection.puzzles.at(0);
         assert.deepEqual(puzzle.grid.map(shown), ['#######', '#@$  .#', '####   ']);
         assert.ok(puzzle.grid.every((row) => row.buffer.byteLength === row.length), 'each row a copy of its own');
         assert.deepEqual(puzzle.player, { row: 1, column: 1 });
     }));

const HEX_MAP = ['   # # # ', '  # +   # ', ' # $ * $ # ', '  # . .   # ', '   # # # #'].join('\n');

test('a puzzle\'s variant is its Game: value, else its layout, else the one the options give', LIMIT, async () => {
    const square = '#####\n#@$.#\n#####\n';
    const cases = [
        ['squares', square, {}, Variant.SOKOBAN, 'Sokoban'],
        ['Game: Hexoban on squares', `Game: Hexoban\n${square}`, {}, Variant.HEXOBAN, 'Hexoban'],
        ['Game: in any case', `${square}game: TRIOBAN\n`, {}, Variant.TRIOBAN, 'Trioban'],
        ['a Game: that names no variant', `Game: Hexoban 2\n${square}`, {}, Variant.SOKOBAN, 'Sokoban'],
        ['Hexoban\'s layout', `${HEX_MAP}\n`, {}, Variant.HEXOBAN, 'Hexoban'],
        ['Game: Sokoban in Hexoban\'s layout', `Game: Sokoban\n${HEX_MAP}\n`, {}, Variant.SOKOBAN, 'Sokoban'],
        ['the options\' variant', square, { variant: Variant.TRIOBAN }, Variant.TRIOBAN, 'Trioban'],
        ['the options\' variant over the layout', `${HEX_MAP}\n`, { variant: Variant.TRIOBAN }, Variant.TRIOBAN,
         'Trioban'],
        ['Game: over the options', `Game: Sokoban\n${square}`, { variant: Variant.HEXOBAN }, Variant.SOKOBAN,
         'Sokoban'],
    ];
    for (const [label, text, options, variant, name] of cases) {
        await withSet(text, options, (collection) => {
            const puzzle = collection.puzzles.at(0);
            assert.deepEqual([puzzle.variant, puzzle.variantName], [variant, name], label);
        });
    }
    await assert.rejects(load(encode(square), { variant: 3 }), /invalid argument/);
    await assert.rejects(load(encode(square), { variant: 'Hexoban' }), TypeError);
});

test('problems: each flag on a level that has it, with the library\'s names and texts', LIMIT, async () => {
    const cases = [
        ['sound', '#####\n#@$.#\n#####\n', 0, [], [], { row: 1, column: 1 }],
        ['solved', '####\n#@*#\n####\n', Problem.SOLVED, ['solved'], ['already solved'], { row: 1, column: 1 }],
        ['no player', '#####\n# $.#\n#####\n', Problem.NO_PLAYER, ['no-player'], ['no player'], null],
        ['two players', '######\n#@$.@#\n######\n', Problem.MANY_PLAYERS, ['many-players'], ['more than one player'],
         null],
        ['no box', '####\n#@.#\n####\n', Problem.NO_BOX | Problem.BOX_GOAL_MISMATCH, ['no-box', 'box-goal-mismatch'],
         ['no box', 'boxes and goals differ in number'], { row: 1, column: 1 }],
        ['open on the right', '#####\n#@$. \n#####\n', Problem.OPEN, ['open'], ['the walls do not close the level'],
         { row: 1, column: 1 }],
        // The same walls close squares but not hexagons, whose steps go two columns along a row.
        ['open as Hexoban', 'Game: Hexoban\n#####\n#@$.#\n#####\n', Problem.OPEN, ['open'],
         ['the walls do not close the level'], { row: 1, column: 1 }],
    ];
    for (const [label, text, problems, names, texts, player] of cases) {
        await withSet(text, {}, (collection) => {
            const puzzle = collection.puzzles.at(0);
            assert.deepEqual({ problems: puzzle.problems, names: puzzle.problemNames, texts: puzzle.problemTexts,
                               player: puzzle.player }, { problems, names, texts, player }, label);
        });
    }
});

// 64-bit FNV-1a, written here from its definition.
function fnv1a(bytes) {
    let hash = 0xcbf29ce484222325n;
    for (const byte of bytes) hash = ((hash ^ BigInt(byte)) * 0x100000001b3n) & 0xffffffffffffffffn;
    return hash.toString(16).padStart(16, '0');
}

test('a level turned, mirrored or with its player elsewhere has one identity; another level another', LIMIT, () => {
    const level = ['######', '#@ $.#', '#  $.#', '######'];
    const same = {
        'mirrored': ['######', '#.$ @#', '#.$  #', '######'],
        'turned': ['####', '#..#', '#$$#', '#  #', '#@ #', '####'],
        'player elsewhere': ['######', '#  $.#', '# @$.#', '######'],
        'a wall outside': ['######  #', '#@ $.#', '#  $.#', '######'],
    };
    const other = ['######', '#@$ .#', '#  $.#', '######'];
    const set = [level, ...Object.values(same), other].map((rows) => rows.join('\n')).join('\n\n');
    return withSet(set, {}, (collection) => {
        const puzzles = [...collection.puzzles];
        assert.equal(puzzles.length, 6);
        for (const puzzle of puzzles) {
            assert.match(puzzle.identity, /^[0-9a-f]{16}$/);
            assert.equal(puzzle.identity, fnv1a(puzzle.canonical), `puzzle ${puzzle.number}: the hash of its canonical text`);
            assert.equal(puzzle.identityAsItStands, false);
        }
        Object.keys(same).forEach((label, i) => {
            assert.equal(puzzles[i + 1].identity, puzzles[0].identity, label);
            assert.deepEqual(puzzles[i + 1].canonical, puzzles[0].canonical, label);
        });
        assert.notEqual(puzzles[5].identity, puzzles[0].identity, 'a box moved is another level');
    });
});

test('a level with no player takes its identity from its grid as it stands', LIMIT,
     () => withSet('#####\n# $.#\n#####\n', {}, (collection) => {
         assert.equal(collection.puzzles.at(0).identityAsItStands, true);
     }));

test('records join a puzzle\'s problems with commas, as the Python package does', LIMIT,
     () => withSet('One\n\n#####\n# . #\n#####\n\nTwo\n\n#####\n#@$.#\n#####\n', {}, (collection) => {
         assert.deepEqual(collection.records().map((record) => record.problems),
                          ['no-player,no-box,box-goal-mismatch', '']);
     }));

test('records give one plain object per puzzle', LIMIT, () => withSet(KEYED_SET, { name: 'my.txt' }, (collection) => {
    const records = collection.records();
    const expected = [
        { number: 1, title: 'Below title', author: 'Ann', width: 5, height: 3, boxes: 1, goals: 1, players: 1,
          variant: 'Sokoban', problems: '', fileName: 'my_1.xsb' },
        { number: 2, title: 'Second', author: null, width: 7, height: 3, boxes: 1, goals: 1, players: 1,
          variant: 'Sokoban', problems: 'open', fileName: 'my_2.xsb' },
    ];
    assert.deepEqual(records.map(({ identity, ...rest }) => rest), expected);
    records.forEach((record, k) => {
        assert.equal(record.identity, fnv1a(collection.puzzles.at(k).canonical));
        assert.equal(Object.getPrototypeOf(record), Object.prototype, 'a plain object');
        for (const value of Object.values(record)) assert.ok(value === null || typeof value !== 'object', 'scalars only');
    });
    assert.deepEqual(JSON.parse(JSON.stringify(records)), records, 'as JSON, unchanged');
    assert.deepEqual(collection.records('sok').map((record) => record.fileName), ['my_1.sok', 'my_2.sok']);
}));

test('the files are named as the tool names them for every way of writing an extension', LIMIT, async () => {
    const dir = scratchDir('extensions');
    const input = writtenFile(dir, 'set.txt', '; a\n#####\n#@$.#\n#####\n\n; b\n#####\n#@$.#\n#####\n');
    const collection = await load(readFileSync(input), { name: 'set.txt' });
    try {
        assert.equal(DEFAULT_EXTENSION, 'xsb');
        assert.deepEqual(collection.fileNames(), ['set_1.xsb', 'set_2.xsb']);
        for (const extension of ['.hsb', 'hsb', '..hsb', '']) {
            const made = readdirSync(runTool(input, 'set.txt', extension).dir).sort();
            assert.deepEqual(collection.fileNames(extension), made, JSON.stringify(extension));
            assert.equal(collection.puzzles.at(1).fileName(extension), made[1], JSON.stringify(extension));
        }
    } finally {
        collection.free();
    }
});

test('an extension whose names cannot be written is refused by every call that names files', LIMIT,
     () => withSet('#####\n#@$.#\n#####\n\n#####\n#@$.#\n#####\n', { name: 'two.txt' }, async (collection) => {
         // Names up to 255 bytes: "two_1." and an extension of 249 is the longest.
         const cases = [['a/b', false], ['a\\b', false], ['/', false], ['a\0b', false], ['.a/b', false],
                        ['e'.repeat(250), false], ['e'.repeat(249), true], ['.sok', true], ['sok', true]];
         const calls = {
             fileName: (ext) => collection.puzzles.at(0).fileName(ext),
             fileNames: (ext) => collection.fileNames(ext),
             fileNameTable: (ext) => collection.fileNameTable(ext),
             records: (ext) => collection.records(ext),
             zipSize: (ext) => collection.zipSize(ext),
             zipStream: (ext) => collection.zipStream(ext).cancel(),
             zip: (ext) => collection.zip(ext),
         };
         for (const [extension, safe] of cases) {
             const label = `${JSON.stringify(extension.slice(0, 12))} of ${extension.length}`;
             assert.equal(collection.extensionIsSafe(extension), safe, label);
             for (const [name, call] of Object.entries(calls)) {
                 if (safe) await call(extension);
                 else await assert.rejects(async () => call(extension), /cannot be written as files/, `${name} ${label}`);
             }
         }
         for (const wrong of [7, null]) {
             assert.throws(() => collection.extensionIsSafe(wrong), TypeError);
             assert.throws(() => collection.fileNames(wrong), TypeError);
         }
     }));

test('the package\'s enumerations and default extension are the header\'s, member for member', () => {
    const header = readFileSync(join(root, 'include/cratewise/cratewise.h'), 'utf8');
    const declared = Object.fromEntries(enumerations(header).map(({ type, members }) => [type, members]));
    const packaged = { cratewise_part: ['PART', cratewise.Part], cratewise_format: ['FORMAT', cratewise.Format],
                       cratewise_key: ['KEY', Key], cratewise_variant: ['VARIANT', Variant],
                       cratewise_problem: ['PROBLEM', Problem] };
    for (const [type, [prefix, members]] of Object.entries(packaged)) {
        assert.ok(declared[type], `${type} is in the header`);
        const expected = Object.fromEntries(declared[type].map(([name, value]) =>
            [name.slice(`CRATEWISE_${prefix}_`.length), value]));
        assert.deepEqual({ ...members }, expected, type);
        assert.ok(Object.isFrozen(members), `${type} cannot be changed`);
    }
    // And by hand, so that a header that lost a member fails too.
    assert.deepEqual({ ...Variant }, { SOKOBAN: 0, HEXOBAN: 1, TRIOBAN: 2 });
    assert.deepEqual({ ...Problem }, { NO_PLAYER: 1, MANY_PLAYERS: 2, NO_BOX: 4, BOX_GOAL_MISMATCH: 8, OPEN: 16,
                                       SOLVED: 32 });
    assert.deepEqual(Object.keys(Key), ['TITLE', 'AUTHOR', 'COLLECTION', 'COMMENT', 'DATE', 'DATE_CREATED',
                                        'DATE_OF_LAST_CHANGE', 'DIFFICULTY', 'EMAIL', 'GAME', 'ID', 'SOLUTION']);
    assert.deepEqual(Object.values(Key), [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12]);
    assert.deepEqual(textConstants(header), [['CRATEWISE_DEFAULT_EXTENSION', 'xsb']]);
    assert.equal(DEFAULT_EXTENSION, textConstants(header)[0][1]);
});
