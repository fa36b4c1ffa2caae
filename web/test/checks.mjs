// SPDX-License-Identifier: MIT
// The expectations for a card, from the reference model's reading of the
// collection: what a person must see, written without the page's code.
const TILE_OF = { '#': 'wall', '.': 'goal', '$': 'box', '*': 'box-on-goal', '@': 'player', '+': 'player-on-goal' };
const strictUtf8 = new TextDecoder('utf-8', { fatal: true });

export function shown(line) {
    try {
        return strictUtf8.decode(line);
    } catch {
        return Buffer.from(line).toString('latin1');
    }
}

// The lines as shown, less those at either end that the model takes for
// blank.
function withoutBlankEnds(lines, blank) {
    let begin = 0;
    let end = lines.length;
    while (begin < end && blank[begin]) ++begin;
    while (end > begin && blank[end - 1]) --end;
    return lines.slice(begin, end).map(shown);
}

// Every difference between a card's drawn cells and the map rows: each
// wall, goal, box, box on a goal, player and player on a goal must be one
// element at its row and column, drawn with its own tile, and nothing else
// may carry a map character.
export function cellDifferences(card, rows, hex) {
    const differences = [];
    const drawn = new Map(card.cells.map((cell) => [`${cell.row},${cell.col}`, cell]));
    if (drawn.size !== card.cells.length) differences.push('two elements for one cell');
    let expected = 0;
    rows.forEach((row, r) => {
        for (let c = 0; c < row.length; ++c) {
            const ch = String.fromCharCode(row[c]);
            if (!TILE_OF[ch]) continue;
            ++expected;
            const cell = drawn.get(`${r},${c}`);
            const tile = `#cw-${hex ? 'hex-' : ''}${TILE_OF[ch]}`;
            if (!cell) differences.push(`puzzle ${card.puzzle}: ${ch} at ${r},${c} not drawn`);
            else if (cell.cell !== ch) differences.push(`puzzle ${card.puzzle}: ${ch} at ${r},${c} marked ${cell.cell}`);
            else if (cell.tile !== tile) differences.push(`puzzle ${card.puzzle}: ${ch} at ${r},${c} drawn as ${cell.tile}`);
        }
    });
    if (card.cells.length !== expected) {
        differences.push(`puzzle ${card.puzzle}: ${card.cells.length} cells drawn, ${expected} in the map`);
    }
    return differences;
}

// The lines above and below a puzzle's map as the opened card shows them:
// as they stand, less the blank lines at either end.
export function openedLines(puzzle) {
    return { above: withoutBlankEnds(puzzle.above, puzzle.aboveBlank).join('\n'),
             notes: withoutBlankEnds(puzzle.below, puzzle.belowBlank).join('\n') };
}

// Every difference between a card and the model's puzzle: number, file
// name, title and author (the key model's), size, box count and the drawn
// map. The lines as they stand are the opened card's, not the card's.
export function cardDifferences(card, puzzle, fileName, hex) {
    const differences = [];
    const problem = (what, expected, found) =>
        differences.push(`puzzle ${card.puzzle}: ${what} ${JSON.stringify(found)}, expected ${JSON.stringify(expected)}`);
    if (card.svgs !== 1) problem('pictures', 1, card.svgs);
    if (card.fileName !== fileName) problem('file name', fileName, card.fileName);
    const title = puzzle.title === null ? null : shown(puzzle.title);
    if (card.title !== title) problem('title', title, card.title);
    const author = puzzle.author === null ? null : `by ${shown(puzzle.author)}`;
    if (card.author !== author) problem('author', author, card.author);
    if (card.comments !== null || card.notes !== null) problem('raw lines', null, [card.comments, card.notes]);
    // The width is the longest row in bytes, trailing spaces and floor
    // included; a Hexoban row has a tile in every other column.
    let width = 0;
    let boxes = 0;
    for (const row of puzzle.map) {
        width = Math.max(width, row.length);
        for (const b of row) if (b === 0x24 || b === 0x2a) ++boxes;  // "$" and "*"
    }
    const columns = hex ? Math.ceil(width / 2) : width;
    const facts = `${columns} × ${puzzle.map.length}, ${boxes} ${boxes === 1 ? 'box' : 'boxes'}`;
    if (card.facts !== facts) problem('facts', facts, card.facts);
    differences.push(...cellDifferences(card, puzzle.map, hex));
    return differences;
}
