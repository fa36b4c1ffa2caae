// SPDX-License-Identifier: MIT
// Every declaration of the package, used as a project of its own would use
// it, type-checked with --strict; then run (types stripped), so that what
// the declarations promise is what the package does. wrongUses() holds
// lines the declarations must refuse, each marked to be an error.
import {
    Cell, Collection, DEFAULT_EXTENSION, FileNameTable, Format, Key, KeyLine, LineOptions, LoadOptions, MAX_INPUT_BYTES,
    OutOfMemory, Part, PartLike, Problem, Progress, Puzzle, PuzzleRecord, Puzzles, Variant, ZipOptions, latin1,
    libraryVersion, load, setFolders, text, zipSetsSize, zipSetsStream,
} from 'cratewise';

// Three puzzles below a header, one of them with notes.
const SET = [
    'Example set', 'Author: somebody', '',
    '; One', '#####', '#@$.#', '#####', 'A note', '',
    '; Two', '######', '#@$ .#', '#  $.#', '######', '',
    '; Three', '#######', '#.@$  #', '#######', '',
].join('\n');

function check(condition: boolean, what: string): void {
    if (!condition) throw new Error(`not so: ${what}`);
}

const version: string = await libraryVersion();
check(/^\d+\.\d+\.\d+/.test(version), 'libraryVersion gives a version');

const progress: Progress[] = [];
const options: LoadOptions = {
    name: 'example.txt',
    keepPuzzlesWithoutHeader: false,
    signal: new AbortController().signal,
    onProgress: (step: Progress) => {
        progress.push(step);
    },
};
const bytes: Uint8Array = new TextEncoder().encode(SET);
const collection: Collection = await load(bytes, options);
check(progress.length > 0 && progress.every((p) => p.phase === 'reading' || p.phase === 'analysing'), 'progress');

// Every kind of source.
for (const source of [bytes.slice().buffer, new DataView(bytes.slice().buffer), new Blob([SET])]) {
    const again = await load(source, { name: 'again.txt' });
    check(again.puzzles.length === collection.puzzles.length, 'every source reads the same');
    again.free();
}

const name: string = collection.name;
const size: number = collection.size;
const splits: boolean = collection.splits;
const header: Uint8Array = collection.header;
const headerLines: Uint8Array[] = collection.headerLines({ withEnds: true });
const headerSearchFailed: boolean = collection.headerSearchFailed;
const titlesTouchMaps: boolean = collection.titlesTouchMaps;
const stem: string = collection.stem;
check(name === 'example.txt' && size === bytes.length && splits && !headerSearchFailed, 'the collection');
check(header instanceof Uint8Array && headerLines.every((line) => line instanceof Uint8Array), 'the header');
check(typeof titlesTouchMaps === 'boolean' && stem === 'example', 'the stem');
check(text(collection.headerLines()).startsWith('Example set'), 'the header lines');
const format: Format = collection.format;
const formatText: string = collection.formatText;
check(format === Format.TEXT && formatText === 'a text collection', 'the format');

const names: string[] = collection.fileNames('sok');
check(names.length === 3 && names[0] === 'example_1.sok', 'the file names');
const table: FileNameTable = collection.fileNameTable();
check(table.bytes instanceof Uint8Array && table.length > 0 && table.stride > table.length, 'the name table');

const puzzles: Puzzles = collection.puzzles;
const count: number = puzzles.length;
const first: Puzzle | undefined = puzzles.at(0);
const last: Puzzle | undefined = puzzles.at(-1);
check(count === 3 && first !== undefined && last !== undefined && puzzles.at(3) === undefined, 'the puzzles');
// Read by index as an array is, and as one is passed on.
const second: Puzzle = puzzles[1];
const listed: ArrayLike<Puzzle> = puzzles;
check(second.number === 2 && listed[2].number === 3 && puzzles[3] === undefined, 'the puzzles by index');
check(Array.from(puzzles, (p) => p.index).join() === '0,1,2', 'Array.from the puzzles');

const parts: PartLike[] = [Part.WHOLE, Part.ABOVE_MAP, Part.MAP, Part.BELOW_MAP, 'whole', 'above_map', 'map', 'below_map'];
const partNumber: Part = Part.MAP;
check(partNumber === 2, 'Part.MAP');
const lineOptions: LineOptions = { withEnds: false, trimBlank: true };
for (const puzzle of puzzles) {
    const index: number = puzzle.index;
    const number: number = puzzle.number;
    const owner: Collection = puzzle.collection;
    const aboveMap: Uint8Array[] = puzzle.aboveMap;
    const mapRows: Uint8Array[] = puzzle.mapRows;
    const notes: Uint8Array[] = puzzle.notes;
    const width: number = puzzle.width;
    const height: number = puzzle.height;
    const boxes: number = puzzle.boxes;
    const goals: number = puzzle.goals;
    const players: number = puzzle.players;
    const isHexoban: boolean = puzzle.isHexoban;
    check(number === index + 1 && owner === collection, 'the puzzle\'s place');
    check(text(aboveMap).includes(['One', 'Two', 'Three'][index]), 'the title');
    check(mapRows.length === height && mapRows.every((row) => row.length <= width), 'the map');
    check(boxes === goals && players === 1 && !isHexoban, 'the counts');
    check(index !== 0 || latin1(notes[0]) === 'A note', 'the notes');
    for (const part of parts) {
        const [begin, end]: [number, number] = puzzle.span(part);
        const partBytes: Uint8Array = puzzle.partBytes(part);
        const lineCount: number = puzzle.lineCount(part);
        const lines: Uint8Array[] = puzzle.lines(part, lineOptions);
        check(partBytes.length === end - begin && lineCount >= lines.length, `the ${String(part)} part`);
    }
    check(puzzle.lines().length === puzzle.lineCount(), 'every line');
    const fileName: string = puzzle.fileName('sok');
    const fileBytes: Uint8Array = puzzle.fileBytes();
    check(fileName === names[index] && fileBytes.length > 0, 'the file');
    // The bytes handed out are copies of their own, which Blob and digest take as they are.
    check(new Blob([puzzle.fileBytes()]).size === fileBytes.length, 'the file as a Blob');
    const digest: ArrayBuffer = await crypto.subtle.digest('SHA-256', puzzle.fileBytes());
    check(digest.byteLength === 32, 'the file digested');
}

// What the puzzles say, and what their maps are.
const said: Puzzle = puzzles[1];
const title: Uint8Array | null = said.title;
const author: Uint8Array | null = said.author;
check(title !== null && text(title) === 'Two' && author === null, 'the title and author');
const keyLines: KeyLine[] = said.keys;
const noKey: Uint8Array | null = said.key(Key.AUTHOR) ?? said.key('date created');
check(keyLines.length === 0 && noKey === null, 'no key lines');
const grid: Uint8Array[] = said.grid;
check(grid.length === said.height && grid.every((row) => row.length === said.width), 'the grid');
const cell: Cell | null = said.player;
check(cell !== null && cell.row === 1 && cell.column === 1, 'the player');
const variant: Variant = said.variant;
check(variant === Variant.SOKOBAN && said.variantName === 'Sokoban', 'the variant');
const problems: number = said.problems;
const problemNames: string[] = said.problemNames;
check(problems === 0 && problemNames.length === 0 && said.problemTexts.length === 0, 'no problems');
check((Problem.OPEN & Problem.SOLVED) === 0, 'problems are flags');
const identity: string = said.identity;
const canonical: Uint8Array = said.canonical;
check(/^[0-9a-f]{16}$/.test(identity) && canonical.length > 0 && !said.identityAsItStands, 'the identity');
const records: PuzzleRecord[] = collection.records();
check(records.length === 3 && records[0].title === 'One' && records[2].fileName === 'example_3.xsb', 'the records');
check(DEFAULT_EXTENSION === 'xsb' && collection.extensionIsSafe('.hsb') && !collection.extensionIsSafe('a/b'),
      'the extensions');

let filesDone = 0;
const zipOptions: ZipOptions = {
    onProgress: (done: number, files: number) => {
        filesDone = done;
        check(files === 3, 'the files of the zip');
    },
};
const zip: Uint8Array = await collection.zip('sok', zipOptions);
const zipSize: number = collection.zipSize('sok');
check(zip.length === zipSize && filesDone === 3, 'the zip');
const stream: ReadableStream<Uint8Array> = collection.zipStream('sok', zipOptions);
let streamed = 0;
for (const reader = stream.getReader(); ;) {
    const { done, value } = await reader.read();
    if (done) break;
    check(value instanceof Uint8Array, 'a block of the zip');
    streamed += value.length;
}
check(streamed === zipSize, 'the streamed zip');

// Two sets of one name in one zip, each in a folder of its own.
const again: Collection = await load(new TextEncoder().encode(SET), { name: 'example.txt' });
const folders: string[] = setFolders([collection, again]);
check(folders.join() === 'example,example (2)', 'the sets\' folders');
const setsZip = new Uint8Array(await new Response(zipSetsStream([collection, again], 'sok', {
    onProgress: (done: number, files: number) => check(files === 6 && done <= files, 'the files of the sets\' zip'),
})).arrayBuffer());
check(setsZip.length === zipSetsSize([collection, again], 'sok'), 'the zip of the sets');
again.free();

collection.free();
let freed = false;
try {
    void collection.splits;
} catch {
    freed = true;
}
check(freed, 'a freed collection cannot be read');

// A load that is cancelled rejects with the signal's reason.
const cancel = new AbortController();
cancel.abort();
const cancelled: unknown = await load(new Blob([SET]), { signal: cancel.signal }).then(() => null, (error: unknown) => error);
check(cancelled instanceof Error && cancelled.name === 'AbortError', 'a cancelled load');

// Past the longest source, a load is refused with the size asked for.
const largest: number = MAX_INPUT_BYTES;
check(largest === 3.75 * 2 ** 30, 'MAX_INPUT_BYTES');
const huge = new Blob([]);
Object.defineProperty(huge, 'size', { value: largest + 1 });
const refused: unknown = await load(huge).then(() => null, (error: unknown) => error);
check(refused instanceof OutOfMemory && refused instanceof RangeError, 'OutOfMemory');
check(new OutOfMemory(5).requestedBytes === 5, 'OutOfMemory made with the size asked for');
if (refused instanceof OutOfMemory) {
    const requested: number | undefined = refused.requestedBytes;
    check(requested === largest + 1, 'the size asked for');
}

// What the declarations refuse; never called.
export function wrongUses(collection: Collection, puzzles: Puzzles, puzzle: Puzzle): void {
    // @ts-expect-error: text is not a collection's bytes
    void load('#####');
    // @ts-expect-error: a part has one of four names
    puzzle.lines('title');
    // @ts-expect-error: the collection's name is read-only
    collection.name = 'other.txt';
    // @ts-expect-error: collections come from load()
    new Collection();
    // @ts-expect-error: the puzzles are read-only
    puzzles[0] = puzzle;
    // @ts-expect-error: so is their number
    puzzles.length = 0;
    // @ts-expect-error: a puzzle is read by a number
    void puzzles.first;
    // @ts-expect-error: the zip is a promise
    const notYet: Uint8Array = collection.zip();
    // @ts-expect-error: a span is two numbers
    void puzzle.span()[2];
    // @ts-expect-error: at() may give nothing
    const surely: Puzzle = puzzles.at(0);
    // @ts-expect-error: the parts are constants
    Part.MAP = 3;
    // @ts-expect-error: the extension is a string
    puzzle.fileName(7);
    // @ts-expect-error: a variant is one of three numbers
    void load(new Uint8Array(0), { variant: 3 });
    // @ts-expect-error: the player may be missing
    void puzzle.player.row;
    // @ts-expect-error: the title may be missing
    void puzzle.title.length;
    void notYet;
    void surely;
}

console.log(`example: ${count} puzzles, ${zipSize} bytes of zip, library ${version}`);
