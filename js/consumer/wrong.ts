// SPDX-License-Identifier: MIT
// Uses of the package that must not type-check. run.sh runs tsc over this
// file alone and wants exactly the errors marked "wrong:", each on its line:
// one missing shows declarations that let a mistake through, and one more
// shows declarations that refuse what is right.
import { load, text } from 'cratewise';

const collection = await load(new Uint8Array(1), { nmae: 'set.txt' }); // wrong: TS2353
const stem: number = collection.stem; // wrong: TS2322
const puzzle = collection.puzzles.at(0);
puzzle.fileBytes(); // wrong: TS18048
collection.puzzles.at(0)?.lines('map', { withEnd: true }); // wrong: TS2561
const shown: string = text('#@$.#'); // wrong: TS2345
collection.zipStream('xsb', { onProgress: (done: string) => void done }); // wrong: TS2322
const rows: string[] = collection.puzzles.at(0)?.mapRows ?? []; // wrong: TS2322
collection.puzzles[1] = collection.puzzles[0]; // wrong: TS2542
void stem;
void shown;
void rows;
