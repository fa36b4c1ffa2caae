// SPDX-License-Identifier: MIT
// The collections the page and the npm package are tried on: the project's
// fixtures, sets from the collection generator (testing/gen), and a few written here for what the fixtures
// do not hold (hexagons, Latin-1 and UTF-8 text, NUL bytes, a name with
// spaces and Cyrillic letters, many puzzles).
import { execFileSync } from 'node:child_process';
import { existsSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { nativeBuild, root } from './harness.mjs';

// Every folder under tests/fixtures with an expected/ tree, as the native
// end-to-end test and pytest find them: a new fixture needs no code.
export function fixtureSets() {
    const fixtures = join(root, 'tests/fixtures');
    const found = readdirSync(fixtures).sort().filter((name) => existsSync(join(fixtures, name, 'expected')));
    return found.map((name) => {
        const own = join(fixtures, name, 'input.txt');
        return {
            label: `fixture ${name}`,
            input: existsSync(own) ? own : join(root, 'examples', `${name}.txt`),
            name: `${name}.txt`,
            expected: join(fixtures, name, 'expected'),
        };
    });
}

const hexSet = [
    '; Hexagons', '', '"hex 1"', '    # # # ', '   #     # ', '    #  .  # ', '   #  $ # ', '  #  @   # ',
    '   # # # #', 'Author: someone', '', '"hex 2"', '  # # # ', ' # . $ @ # ', '  # # # ', '', '"hex 3"',
    '   # # # # ', '  #  *  + # ', ' #  $ .   # ', '  # # # # #', '',
].join('\n');

function bytes(...pieces) {
    return Buffer.concat(pieces.map((piece) => (typeof piece === 'string' ? Buffer.from(piece, 'latin1') : piece)));
}

export function writtenSets(dir) {
    const gen = join(nativeBuild, 'testing/gen');
    const sets = [];
    const add = (label, name, content, extension) => {
        const input = join(dir, name.replace(/[^A-Za-z0-9_.]/g, '_') + '.in');
        writeFileSync(input, content);
        sets.push({ label, input, name, extension });
    };
    add('generated, 1000 puzzles', 'generated.txt', execFileSync(gen, ['1000', '--seed', '7']));
    add('generated, CR LF, 120 puzzles, tsb', 'generated crlf.sok',
        execFileSync(gen, ['120', '--crlf', '--seed', '3']), 'tsb');
    add('hexagons', 'hexes.hsb', hexSet, 'hsb');
    add('Latin-1, UTF-8, NUL bytes, CR line ends, a Cyrillic name',
        'наборы уровней.v2.txt',
        bytes('Caf\xe9 set\r', Buffer.from('Уровни\r', 'utf8'), '\r',
              '; caf\xe9\r', '#####\r', '#@$.#\r', '#####\r', Buffer.from('Примечание: ящик\r', 'utf8'), '\r',
              '; two\r', '#\x00@$.#\r', 'done\xff\r'));
    add('no header, one blank line above the maps, no final line end', 'plain.txt',
        '\n#####\n#@$.#\n#####\n\n\n#######\n#.$@$.#\n#######\nlast note');
    return sets;
}

// A walled map of width by height: floor inside, a player, a box and a
// goal in its first inside row.
export function bigMap(width, height) {
    const rows = [];
    for (let r = 0; r < height; ++r) {
        if (r === 0 || r === height - 1) rows.push('#'.repeat(width));
        else if (r === 1) rows.push(`#@$.${' '.repeat(width - 5)}#`);
        else rows.push(`#${' '.repeat(width - 2)}#`);
    }
    return rows.join('\n');
}

// A small puzzle to set beside a big one, so that the set splits.
export const SMALL = '; small one\n\n#####\n#@$.#\n#####\n';
