// SPDX-License-Identifier: MIT
// A puzzle of a collection, and the collection's puzzles: each made when it
// is asked for, reading everything through the library's calls.
import { Part } from './constants.js';
import { FileBytes } from './file_bytes.js';
import { DEFAULT_EXTENSION } from './library.js';
import * as says from './puzzle_says.js';

/** The parts of a puzzle, as the library numbers them (from the header). */
export { Part };
// The parts by name as well, in lower case: "whole", "above_map", ...
const PART_NAMES = Object.fromEntries(Object.entries(Part).map(([name, value]) => [name.toLowerCase(), value]));

function partNumber(part) {
    if (part === undefined) return Part.WHOLE;
    if (typeof part === 'string' && Object.hasOwn(PART_NAMES, part)) return PART_NAMES[part];
    if (Object.values(Part).includes(part)) return part;
    throw new RangeError(`${String(part)} is not a part of a puzzle`);
}

// k for a key that is an array index as an array reads one ("0", "17"; not
// "01", "-1", "1.5" or "1e3"), else -1. Most keys are names such as "at" or
// "length": their first character settles it.
function arrayIndex(key) {
    if (typeof key !== 'string' || key.length === 0 || key.length > 10) return -1;
    if (key.length > 1 && key.charCodeAt(0) === 0x30) return -1;
    let k = 0;
    for (let i = 0; i < key.length; ++i) {
        const digit = key.charCodeAt(i) - 0x30;
        if (digit < 0 || digit > 9) return -1;
        k = k * 10 + digit;
    }
    return k < 2 ** 32 - 1 ? k : -1;
}

/**
 * The puzzles of a collection: puzzles[k], length, at(k) and iteration, as
 * for a read-only array; each puzzle is made as it is asked for.
 */
export class Puzzles {
    #collection;
    // at and the iterator as the proxy hands them out: bound to this object,
    // so that what they read of it does not go through the proxy again.
    #methods;

    constructor(collection, count) {
        this.#collection = collection;
        /** The number of puzzles. */
        Object.defineProperty(this, 'length', { value: count, enumerable: true });
        this.#methods = { at: (k) => this.at(k), [Symbol.iterator]: () => this[Symbol.iterator]() };
        return new Proxy(this, Puzzles.#indexed);
    }

    // puzzles[k] reads as an array's element does, each time a new Puzzle;
    // the elements cannot be written. Every other key is the object's own.
    static #indexed = {
        get(target, key, receiver) {
            if (typeof key === 'string') {
                const k = arrayIndex(key);
                if (k >= 0) return k < target.length ? new Puzzle(target.#collection, k) : undefined;
                if (key === 'at') return target.#methods.at;
            } else if (key === Symbol.iterator) {
                return target.#methods[Symbol.iterator];
            }
            return Reflect.get(target, key, receiver);
        },
        has(target, key) {
            const k = arrayIndex(key);
            return k < 0 ? Reflect.has(target, key) : k < target.length;
        },
        getOwnPropertyDescriptor(target, key) {
            const k = arrayIndex(key);
            if (k < 0) return Reflect.getOwnPropertyDescriptor(target, key);
            if (k >= target.length) return undefined;
            return { value: new Puzzle(target.#collection, k), writable: false, enumerable: true, configurable: true };
        },
        ownKeys(target) {
            return [...Array.from({ length: target.length }, (_, k) => String(k)), ...Reflect.ownKeys(target)];
        },
        // Which refuses puzzles[k] = value too.
        defineProperty(target, key, descriptor) {
            return arrayIndex(key) < 0 && Reflect.defineProperty(target, key, descriptor);
        },
        deleteProperty(target, key) {
            const k = arrayIndex(key);
            return k < 0 ? Reflect.deleteProperty(target, key) : k >= target.length;
        },
    };

    /** Puzzle k (0-based; negative counts from the end), or undefined. */
    at(k) {
        const index = k < 0 ? this.length + k : k;
        if (!Number.isInteger(index) || index < 0 || index >= this.length) return undefined;
        return new Puzzle(this.#collection, index);
    }

    *[Symbol.iterator]() {
        for (let k = 0; k < this.length; ++k) yield new Puzzle(this.#collection, k);
    }
}

/** A puzzle of a collection: its title and comments, its map, its notes, and its file. */
export class Puzzle {
    #collection;

    constructor(collection, index) {
        this.#collection = collection;
        /** Its place in the collection, from 0. */
        this.index = index;
    }

    /** The collection it belongs to. */
    get collection() {
        return this.#collection;
    }

    /** Its number, from 1, as its file is numbered. */
    get number() {
        return this.index + 1;
    }

    #call(name) {
        const c = this.#collection;
        return c._lib.size(c._lib.calls[name](c._handle, this.index));
    }

    /** Where a part begins and ends in the text (one past its last byte). */
    span(part) {
        const c = this.#collection;
        const p = partNumber(part);
        const { calls } = c._lib;
        return [c._lib.size(calls.cratewise_puzzle_begin(c._handle, this.index, p)),
                c._lib.size(calls.cratewise_puzzle_end(c._handle, this.index, p))];
    }

    /** A part's bytes. */
    partBytes(part) {
        const [begin, end] = this.span(part);
        return this.#collection._bytes(begin, end);
    }

    /** The number of lines of a part. */
    lineCount(part) {
        const c = this.#collection;
        return c._lib.size(c._lib.calls.cratewise_puzzle_line_count(c._handle, this.index, partNumber(part)));
    }

    /**
     * A part's lines, each as the library cuts it, without its line end
     * (LF, CR LF or CR) unless options.withEnds. With options.trimBlank, the
     * lines at either end that are blank as the library groups them are
     * left out: the blank line between a title and its map, the blank
     * lines that open the notes.
     */
    lines(part, { withEnds = false, trimBlank = false } = {}) {
        const c = this.#collection;
        const lib = c._lib;
        const { calls } = lib;
        const handle = c._handle;
        let [begin, end] = this.span(part);
        const next = (line) => lib.size(calls.cratewise_line_end(handle, line));
        if (trimBlank) {
            const blank = (line) => calls.cratewise_line_is_blank(handle, line) === 1;
            while (begin < end && blank(begin)) begin = next(begin);
            let shownEnd = begin;
            for (let line = begin; line < end; line = next(line)) {
                if (!blank(line)) shownEnd = next(line);
            }
            end = shownEnd;
        }
        const lines = [];
        for (let line = begin; line < end; line = next(line)) {
            const lineEnd = withEnds ? next(line) : lib.size(calls.cratewise_line_body_end(handle, line));
            lines.push(c._bytes(line, lineEnd));
        }
        return lines;
    }

    /** The lines above the map: title and comments, and any blank line before the map. */
    get aboveMap() {
        return this.lines(Part.ABOVE_MAP);
    }

    /** The map's rows. */
    get mapRows() {
        return this.lines(Part.MAP);
    }

    /** The lines below the map: notes, and any text down to the next puzzle. */
    get notes() {
        return this.lines(Part.BELOW_MAP);
    }

    /** The map's width: its longest row, in bytes. */
    get width() {
        return this.#call('cratewise_map_width');
    }

    /** The map's height: its rows. */
    get height() {
        return this.#call('cratewise_map_height');
    }

    /** Boxes on the map, on goals or not. */
    get boxes() {
        return this.#call('cratewise_map_boxes');
    }

    /** Goals on the map, under a box, the player or nothing. */
    get goals() {
        return this.#call('cratewise_map_goals');
    }

    /** Players on the map. */
    get players() {
        return this.#call('cratewise_map_players');
    }

    /** Whether the map is written in Hexoban's layout. */
    get isHexoban() {
        return this.#call('cratewise_map_is_hexoban') === 1;
    }

    /** Its title: the value of its first "Title:" line, else its first plain line above the map; null for none. */
    get title() {
        return says.title(this.#collection, this.index);
    }

    /** The value of its first "Author:" line, or null. */
    get author() {
        return says.author(this.#collection, this.index);
    }

    /** Its key lines, in the order of the text: { key (a Key), name (as the format spells it), value }. */
    get keys() {
        return says.keyLines(this.#collection, this.index);
    }

    /** The value of its first key line of a key (a Key, or a name such as "Date Created" in any case), or null. */
    key(key) {
        return says.keyValue(this.#collection, this.index, key);
    }

    /**
     * Its map as a grid: height rows of width cells each, "-" and "_" read
     * as floor (" "), short rows filled with spaces.
     */
    get grid() {
        return says.grid(this.#collection, this.index);
    }

    /** The cell of its one player, { row, column } from 0, or null with none or more than one. */
    get player() {
        return says.player(this.#collection, this.index);
    }

    /** Its variant (a Variant): what its "Game:" line names, else what its layout says. */
    get variant() {
        return says.variant(this.#collection, this.index);
    }

    /** Its variant's name, "Sokoban", "Hexoban" or "Trioban". */
    get variantName() {
        return says.variantWord(this.#collection, this.index);
    }

    /** What is wrong with it, as Problem flags; 0 for a sound puzzle. */
    get problems() {
        return says.problems(this.#collection, this.index);
    }

    /** The names of its problems, such as "no-player", lowest flag first. */
    get problemNames() {
        return says.problemList(this.#collection, this.index).map(({ name }) => name);
    }

    /** The texts of its problems for people, such as "no player", lowest flag first. */
    get problemTexts() {
        return says.problemList(this.#collection, this.index).map(({ text }) => text);
    }

    /** Its level's identity: 16 lower-case hexadecimal digits, the same for the level turned or mirrored. */
    get identity() {
        return says.identity(this.#collection, this.index).hex;
    }

    /** Whether its identity was taken from the grid as it stands (no single player, or open walls). */
    get identityAsItStands() {
        return says.identity(this.#collection, this.index).asItStands;
    }

    /** The canonical text its identity is the hash of. */
    get canonical() {
        return says.canonical(this.#collection, this.index);
    }

    /** The name of its file, as the tool names it (one leading dot of the extension dropped). */
    fileName(extension = DEFAULT_EXTENSION) {
        const c = this.#collection;
        const lib = c._lib;
        const count = c.puzzles.length;
        c._checkExtension(extension);
        return lib.withCString(c.name, (name) => lib.withCString(extension, (ext) =>
            lib.writtenString('a file name', (buffer, capacity, length) => lib.calls.cratewise_puzzle_file_name(
                name, ext, BigInt(this.number), BigInt(count), buffer, capacity, length))));
    }

    /** The bytes of its file: the set's header, then the whole puzzle. */
    fileBytes() {
        const files = new FileBytes(this.#collection);
        try {
            return files.of(this.index).slice();
        } finally {
            files.free();
        }
    }
}
