// SPDX-License-Identifier: MIT
// A collection as a table: one plain object per puzzle, every value a
// number, a string or null, for console.table, JSON or a spreadsheet.
import { text } from './text.js';

const shown = (bytes) => (bytes === null ? null : text(bytes));

export function records(collection, extension) {
    // Every name of a set has the same length, so the table gives them all at once.
    const names = collection.fileNames(extension);
    return Array.from(collection.puzzles, (puzzle) => ({
        number: puzzle.number,
        title: shown(puzzle.title),
        author: shown(puzzle.author),
        width: puzzle.width,
        height: puzzle.height,
        boxes: puzzle.boxes,
        goals: puzzle.goals,
        players: puzzle.players,
        variant: puzzle.variantName,
        problems: puzzle.problemNames.join(','),
        identity: puzzle.identity,
        fileName: names[puzzle.index],
    }));
}
