// SPDX-License-Identifier: MIT
// Types of the cratewise package. Every Uint8Array it gives is a copy of
// its own (Bytes), never a view of the library's memory.

/** Bytes the package hands out: a fresh copy with an ArrayBuffer of its own. */
export type Bytes = Uint8Array<ArrayBuffer>;

/**
 * The longest source load() takes: 4,026,531,840 bytes (3.75 GiB). A longer
 * one is refused with OutOfMemory before any of it is read. The library's
 * 4 GiB hold the text and, while it is analysed, 16 bytes for each of its
 * lines (in a block under 2 GiB) and each puzzle, so a text of short lines
 * runs out of memory well before this: one of 16-byte lines at about
 * 1.95 GiB, one of 8-byte lines at about 1 GiB.
 */
export declare const MAX_INPUT_BYTES: number;

/** Memory ran out: in the library's 4 GiB, or a source past MAX_INPUT_BYTES. */
export class OutOfMemory extends RangeError {
    constructor(requestedBytes?: number);
    /** The size of the allocation that failed, when it is known. */
    readonly requestedBytes: number | undefined;
}

/** The parts of a puzzle. */
export declare const Part: Readonly<{
    /** Everything the tool writes for the puzzle after the set's header. */
    WHOLE: 0;
    /** Title and comment lines, and a blank line between them and the map. */
    ABOVE_MAP: 1;
    /** The map's rows. */
    MAP: 2;
    /** Notes, and any text down to the next puzzle. */
    BELOW_MAP: 3;
}>;
export type Part = (typeof Part)[keyof typeof Part];

/** What a collection's text was written as. */
export declare const Format: Readonly<{
    /** A text collection, the one form the library reads. */
    TEXT: 0;
    /** An XML (SLC) collection: it starts with "<?xml" or "<SokobanLevels". */
    XML: 1;
    /** A set in run-length rows, such as "4#|#@-#|4#". */
    RUN_LENGTH: 2;
}>;
export type Format = (typeof Format)[keyof typeof Format];
export type PartLike = Part | 'whole' | 'above_map' | 'map' | 'below_map';

/** The extension of the tool's files when none is given, the library's: "xsb". */
export declare const DEFAULT_EXTENSION: string;

/** The keys of key lines ("Title: ..."), as the library numbers them. */
export declare const Key: Readonly<{
    TITLE: 1;
    AUTHOR: 2;
    COLLECTION: 3;
    COMMENT: 4;
    DATE: 5;
    DATE_CREATED: 6;
    DATE_OF_LAST_CHANGE: 7;
    DIFFICULTY: 8;
    EMAIL: 9;
    GAME: 10;
    ID: 11;
    SOLUTION: 12;
}>;
export type Key = (typeof Key)[keyof typeof Key];

/** The games of the family, which say which cells of a grid are neighbours. */
export declare const Variant: Readonly<{
    /** Squares: four neighbours. */
    SOKOBAN: 0;
    /** Hexagons, a tile in every other text column: six neighbours. */
    HEXOBAN: 1;
    /** Triangles, one per column: three neighbours. */
    TRIOBAN: 2;
}>;
export type Variant = (typeof Variant)[keyof typeof Variant];

/** What can be wrong with a puzzle, as flags of one number. */
export declare const Problem: Readonly<{
    NO_PLAYER: 1;
    MANY_PLAYERS: 2;
    NO_BOX: 4;
    BOX_GOAL_MISMATCH: 8;
    /** The walls do not close the level. */
    OPEN: 16;
    /** There are boxes, every one on a goal. */
    SOLVED: 32;
}>;
export type Problem = (typeof Problem)[keyof typeof Problem];

/** A key line of a puzzle. */
export interface KeyLine {
    key: Key;
    /** The key as the format spells it, such as "Date Created". */
    name: string;
    value: Bytes;
}

/** A cell of a puzzle's grid, from (0, 0) at its top left. */
export interface Cell {
    row: number;
    column: number;
}

/** A puzzle as a row of a table (Collection.records). */
export interface PuzzleRecord {
    number: number;
    /** The title and author shown as text(); null when there is none. */
    title: string | null;
    author: string | null;
    width: number;
    height: number;
    boxes: number;
    goals: number;
    players: number;
    /** The variant's name: "Sokoban", "Hexoban" or "Trioban". */
    variant: string;
    /** The problems' names joined by commas, such as "no-player,open"; "" for none. */
    problems: string;
    /** 16 lower-case hexadecimal digits. */
    identity: string;
    fileName: string;
}

export interface Progress {
    phase: 'reading' | 'analysing';
    done: number;
    total: number;
}

export interface LoadOptions {
    /** What the files are named after: a File's name, else "collection". */
    name?: string;
    /** Keep the puzzles, with an empty header, when the header search runs out of memory. */
    keepPuzzlesWithoutHeader?: boolean;
    /** The variant of the puzzles whose text does not say; Sokoban unless given. */
    variant?: Variant;
    /** Cancels the read of a Blob. */
    signal?: AbortSignal;
    onProgress?: (progress: Progress) => void;
}

export interface ZipOptions {
    /** Called as files go into the zip. */
    onProgress?: (filesDone: number, files: number) => void;
}

export interface FileNameTable {
    /** Name k is at k * stride, `length` bytes of UTF-8. */
    bytes: Bytes;
    length: number;
    stride: number;
}

export interface LineOptions {
    /** Keep each line's LF, CR LF or CR. */
    withEnds?: boolean;
    /** Leave out the lines at either end that are blank. */
    trimBlank?: boolean;
}

/**
 * Reads a collection from bytes, or from a Blob or File straight into the
 * library's memory; up to MAX_INPUT_BYTES, as memory allows.
 */
export function load(
    source: Uint8Array | ArrayBuffer | ArrayBufferView | Blob,
    options?: LoadOptions,
): Promise<Collection>;

/**
 * One set of the texts' puzzles, in order, that splits back into every text
 * byte for byte: the files a split wrote (their shared header once) or
 * single puzzles, with a blank line in the line ends of the text above
 * between two. Rejects with CannotJoin naming the first text that would not
 * come back (a single text, one with no map or more than one, one ending
 * with a blank line, ...), with TypeError for another kind of text, and
 * with OutOfMemory.
 */
export function join(texts: readonly (Uint8Array | ArrayBuffer | ArrayBufferView | Blob)[]): Promise<Uint8Array>;

/** join() was refused: the split of the joined set would not give back text `index`. */
export class CannotJoin extends Error {
    /** The text's place among those given, from 0. */
    readonly index: number;
    /** The name of the File it came from, if any. */
    readonly file: string | undefined;
}

/**
 * The folder of each collection in a zip of several sets: its stem, with
 * " (2)", " (3)", ... after a stem an earlier collection has.
 */
export function setFolders(collections: readonly Collection[]): string[];

/**
 * The zip of several sets: each set's files, exactly the tool's, in the
 * folder setFolders gives it; sets that give no files add none. Throws when
 * none gives files, or for an extension one of them refuses.
 */
export function zipSetsStream(collections: readonly Collection[], extension?: string,
                              options?: ZipOptions): ReadableStream<Bytes>;

/** The size in bytes of the zip zipSetsStream writes, found without writing it. */
export function zipSetsSize(collections: readonly Collection[], extension?: string): number;

/** Bytes (or lines, joined by "\n") as text: UTF-8 where valid, Latin-1 where not. */
export function text(data: Uint8Array | readonly Uint8Array[]): string;

/** Bytes as Latin-1: byte b is U+00b. */
export function latin1(data: Uint8Array): string;

/** The library's version, such as "0.7.0". */
export function libraryVersion(): Promise<string>;

export class Collection {
    private constructor();
    /** What the files are named after. */
    readonly name: string;
    /** The number of bytes the collection was read from. */
    readonly size: number;
    readonly puzzles: Puzzles;
    /** Whether the text gives files: more than one map. */
    readonly splits: boolean;
    /** The bytes every file starts with; empty when there is none. */
    readonly header: Bytes;
    /** The header's lines, as the library cuts them. */
    headerLines(options?: { withEnds?: boolean }): Bytes[];
    readonly headerSearchFailed: boolean;
    /** Whether the set writes each title directly above its map. */
    readonly titlesTouchMaps: boolean;
    /**
     * Format.XML or Format.RUN_LENGTH for a text that does not split and is
     * written in one of those forms, which hold no map the library reads;
     * Format.TEXT otherwise.
     */
    readonly format: Format;
    /** The library's words for the format, such as "an XML (SLC) collection". */
    readonly formatText: string;
    /** The stem of the files' names; the zip is named stem + ".zip". */
    readonly stem: string;
    /**
     * Whether the files' names with this extension can be written into a
     * folder or a zip as they are; every call that names files throws for
     * one that cannot.
     */
    extensionIsSafe(extension?: string): boolean;
    /** Every file's name, as the tool names them (one leading dot of the extension dropped). */
    fileNames(extension?: string): string[];
    /** Every file's name in one buffer, for moving between threads. */
    fileNameTable(extension?: string): FileNameTable;
    /** The zip of the tool's files, as a stream made as it is read. */
    zipStream(extension?: string, options?: ZipOptions): ReadableStream<Bytes>;
    /** The size in bytes of the zip zipStream writes, found without writing it. */
    zipSize(extension?: string): number;
    /** The whole zip at once. */
    zip(extension?: string, options?: ZipOptions): Promise<Bytes>;
    /** One plain object per puzzle, for a table. */
    records(extension?: string): PuzzleRecord[];
    /** Gives back the library's memory; the collection cannot be read afterwards. */
    free(): void;
}

/** A read-only list: puzzles[k] and at(k) make the puzzle each time they are read. */
export class Puzzles implements Iterable<Puzzle>, ArrayLike<Puzzle> {
    private constructor();
    readonly length: number;
    /** Puzzle k from 0, as for an array: undefined past the end. */
    readonly [index: number]: Puzzle;
    /** Puzzle k from 0; negative counts from the end; undefined outside. */
    at(k: number): Puzzle | undefined;
    [Symbol.iterator](): Iterator<Puzzle>;
}

export class Puzzle {
    private constructor();
    /** Its place in the collection, from 0. */
    readonly index: number;
    /** Its number, from 1, as its file is numbered. */
    readonly number: number;
    readonly collection: Collection;
    readonly aboveMap: Bytes[];
    readonly mapRows: Bytes[];
    readonly notes: Bytes[];
    readonly width: number;
    readonly height: number;
    readonly boxes: number;
    readonly goals: number;
    readonly players: number;
    readonly isHexoban: boolean;
    /** The value of its first "Title:" line, else its first plain line above the map. */
    readonly title: Bytes | null;
    /** The value of its first "Author:" line. */
    readonly author: Bytes | null;
    /** Its key lines, in the order of the text. */
    readonly keys: KeyLine[];
    /** The value of its first key line of a key, given as a Key or by name in any case. */
    key(key: Key | string): Bytes | null;
    /** Its map as height rows of width cells, "-" and "_" read as " ". */
    readonly grid: Bytes[];
    /** Its one player's cell; null with none or more than one. */
    readonly player: Cell | null;
    readonly variant: Variant;
    /** "Sokoban", "Hexoban" or "Trioban". */
    readonly variantName: string;
    /** Problem flags; 0 for a sound puzzle. */
    readonly problems: number;
    /** The library's names of its problems, such as "no-player", lowest flag first. */
    readonly problemNames: string[];
    /** The library's texts of its problems for people, such as "no player". */
    readonly problemTexts: string[];
    /** Its level's identity, 16 lower-case hexadecimal digits. */
    readonly identity: string;
    /** Whether the identity was taken from the grid as it stands. */
    readonly identityAsItStands: boolean;
    /** The canonical text the identity is the hash of. */
    readonly canonical: Bytes;
    /** Where a part begins and ends in the text. */
    span(part?: PartLike): [number, number];
    partBytes(part?: PartLike): Bytes;
    lineCount(part?: PartLike): number;
    lines(part?: PartLike, options?: LineOptions): Bytes[];
    fileName(extension?: string): string;
    fileBytes(): Bytes;
}
