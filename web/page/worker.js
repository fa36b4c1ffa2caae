// SPDX-License-Identifier: MIT
// The page's worker: it holds the sets chosen together, each a collection
// of the cratewise package (the library, in WebAssembly), in one module
// shared by them, reads from them every fact the page shows (the
// header, each puzzle's lines, title, author, grid, player, variant,
// problems and identity, every file's name and bytes), groups the puzzles
// that are one level, narrows and sorts the puzzles for the filter, and
// writes the zip, so
// that the page itself never waits on any of it. The package decides
// everything about groups, lines, the header, names, files and the zip;
// this file only asks and moves what it is given.
import { DEFAULT_EXTENSION, Format, Key, load as loadCollection, OutOfMemory, setFolders, Variant, zipSetsSize,
         zipSetsStream } from 'cratewise';
import { decodeLine, latin1, shownLine } from './text.js';

/* global CELL_KIND_OF_BYTE, CELL_FLOOR, CELL_NOTHING, CELL_WALL, setOfPuzzle */

const PROGRESS_INTERVAL_MS = 100;
// Pieces of the zip are put into its Blob this many bytes at a time, so
// that the worker holds no more of it than that.
const BLOB_PIECE = 64 << 20;

// The sets now loaded, with what the page has asked of them.
let input = null;
// The zip being written, to be cancelled.
let zipping = null;

function progress(id, phase, done, total, extra = {}) {
    postMessage({ type: 'progress', id, phase, done, total, ...extra });
}

// The sets of request id, once read; null for any other.
function loaded(id) {
    return input && input.id === id && input.ready ? input : null;
}

function freeInput() {
    if (input) for (const set of input.sets) set.collection?.free();
    input = null;
}

// Where puzzle g of all the sets (numbered on from one set to the next)
// stands: its set and its index there.
function place(g) {
    const s = setOfPuzzle(input.starts, g);
    return { s, k: g - input.starts[s] };
}

function puzzleOf(g) {
    const { s, k } = place(g);
    const { collection } = input.sets[s];
    return collection && k < collection.puzzles.length ? { s, k, puzzle: collection.puzzles.at(k), collection } : null;
}

// Whether every puzzle of the set is Hexoban, as the library reads each;
// the first that is not settles it.
function allHexoban(puzzles) {
    if (puzzles.length === 0) return false;
    for (const puzzle of puzzles) if (puzzle.variant !== Variant.HEXOBAN) return false;
    return true;
}

// The files' names, and the size of their zip, which the page needs to
// know before the zip is asked for; none when the library finds that the
// extension gives names that cannot be written (extension null: the
// default one).
function names(collection, typed) {
    const extension = typed ?? DEFAULT_EXTENSION;
    const stem = collection.stem;
    if (collection.puzzles.length > 0 && !collection.extensionIsSafe(extension)) {
        return { safe: false, extension: typed, names: new Uint8Array(0), nameLength: 0, nameStride: 1, stem, zipSize: 0 };
    }
    const table = collection.fileNameTable(extension);
    return { safe: true, extension: typed, names: table.bytes, nameLength: table.length, nameStride: table.stride, stem,
             zipSize: collection.splits ? collection.zipSize(extension) : 0 };
}

// The names of every set, and the size of the one zip of them all: one
// set's own zip, or the zip of each set's files in its folder.
function allNames(sets, typed) {
    const named = sets.map((set) => (set.collection ? names(set.collection, typed) : null));
    const loadedSets = sets.filter((set) => set.collection);
    const safe = named.every((one) => one === null || one.safe);
    let zipSize = 0;
    if (safe && sets.length === 1) zipSize = named[0]?.zipSize ?? 0;
    else if (safe && loadedSets.some((set) => set.collection.splits)) {
        zipSize = zipSetsSize(loadedSets.map((set) => set.collection), typed ?? DEFAULT_EXTENSION);
    }
    return { extension: typed, safe, zipSize, named,
             transfer: named.filter(Boolean).map((one) => one.names.buffer) };
}

// The sets read one after another into one library module (a set past
// 64 MiB gets a module of its own, the package decides), each puzzle
// numbered on from the set before; a set that cannot be read is told of
// in its place and the others are shown. One set alone that cannot be
// read is an error, as it always was.
async function load(id, sources, extension) {
    freeInput();
    const mine = { id, sets: [], starts: null, extension, ready: false, facts: null };
    input = mine;
    const started = performance.now();
    let reported = started;
    const totalBytes = sources.reduce((sum, { source }) => sum + source.size, 0);
    let bytesBefore = 0;
    let readTime = 0;
    for (const [s, { source, inputName }] of sources.entries()) {
        const setStarted = performance.now();
        let read = setStarted;
        if (sources.length > 1 && source.size === 0) {
            // As the tool stops at an empty file, this set has no puzzles.
            mine.sets.push({ inputName, collection: null, failure: { tooLarge: false, message: 'zero-length file' } });
            continue;
        }
        try {
            const collection = await loadCollection(source, {
                name: inputName,
                onProgress: ({ phase, done, total }) => {
                    const now = performance.now();
                    if (phase === 'analysing') read = now;
                    if (sources.length === 1) {
                        if (phase !== 'reading' || now - reported > PROGRESS_INTERVAL_MS) {
                            reported = now;
                            progress(id, phase, done, total);
                        }
                    } else if (now - reported > PROGRESS_INTERVAL_MS) {
                        reported = now;
                        progress(id, 'reading', bytesBefore + (phase === 'reading' ? done : total), totalBytes,
                                 { set: s, sets: sources.length });
                    }
                },
            });
            if (input !== mine) {
                collection.free();
                return;
            }
            mine.sets.push({ inputName, collection, failure: null });
        } catch (error) {
            if (input !== mine) return;
            if (sources.length === 1) throw error;
            mine.sets.push({ inputName, collection: null,
                             failure: { tooLarge: error instanceof OutOfMemory, message: String(error?.message ?? error) } });
        }
        readTime += read - setStarted;
        bytesBefore += source.size;
    }
    // When the last file was read, on the clock the page shares (its own
    // performance.now() starts elsewhere).
    const lastRead = performance.timeOrigin + performance.now();
    const starts = new Float64Array(mine.sets.length + 1);
    mine.sets.forEach((set, s) => {
        starts[s + 1] = starts[s] + (set.collection ? set.collection.puzzles.length : 0);
    });
    mine.starts = starts;
    mine.ready = true;
    const analysed = performance.now();
    const named = allNames(mine.sets, extension);
    const folders = setFolders(mine.sets.filter((set) => set.collection).map((set) => set.collection));
    let folder = 0;
    const sets = mine.sets.map((set, s) => {
        const { collection } = set;
        if (!collection) return { inputName: set.inputName, failure: set.failure, count: 0, size: 0, folder: null };
        const header = collection.header;
        return {
            inputName: set.inputName, failure: null, size: collection.size, splits: collection.splits,
            count: collection.puzzles.length, folder: folders[folder++],
            otherFormat: collection.format === Format.TEXT ? null : collection.formatText,
            header: header.length > 0 ? collection.headerLines().map(shownLine) : null,
            hexoban: allHexoban(collection.puzzles), ...named.named[s],
        };
    });
    postMessage(
        {
            type: 'layout', id, sets, zipSize: named.zipSize, safe: named.safe, extension, groupLimit: GROUP_LIMIT,
            timings: { read: readTime, analyse: analysed - started - readTime, names: performance.now() - analysed,
                       lastRead },
        },
        named.transfer);
    mine.facts = starts[starts.length - 1] <= GROUP_LIMIT ? facts(mine, true) : null;
}

function rename(id, extension) {
    if (!loaded(id)) return;
    input.extension = extension;
    const named = allNames(input.sets, extension);
    postMessage({ type: 'names', id, extension, safe: named.safe, zipSize: named.zipSize, sets: named.named },
                named.transfer);
}

// How long the facts of the puzzles are worked out before other requests
// (a card's text, a filter) are let in.
const FACTS_SLICE_MS = 30;
// The most puzzles whose levels are grouped: a string and a map entry a
// puzzle, some 100 bytes, and seconds of work for a million. Past it the
// facts are worked out only when a filter needs them.
const GROUP_LIMIT = 1_000_000;

// Every puzzle's size, boxes, problems and (with group) identity, worked
// out once the cards can be drawn, a slice at a time; then the groups of
// puzzles that are one level, by the library's identity (the same for a
// level turned or mirrored), across all the sets, sent to the page.
async function facts(mine, group) {
    const total = mine.starts[mine.starts.length - 1];
    const table = {
        width: new Uint32Array(total), height: new Uint32Array(total), boxes: new Uint32Array(total),
        problems: new Uint32Array(total), identity: group ? new Array(total) : null, problemNames: [],
    };
    const problemBit = new Map();
    let paused = performance.now();
    let g = 0;
    for (const set of mine.sets) {
        if (!set.collection) continue;
        for (const puzzle of set.collection.puzzles) {
            table.width[g] = puzzle.width;
            table.height[g] = puzzle.height;
            table.boxes[g] = puzzle.boxes;
            let bits = 0;
            for (const name of puzzle.problemNames) {
                if (!problemBit.has(name) && problemBit.size < 32) {
                    problemBit.set(name, problemBit.size);
                    table.problemNames.push(name);
                }
                if (problemBit.has(name)) bits |= 1 << problemBit.get(name);
            }
            table.problems[g] = bits >>> 0;
            if (group) {
                try {
                    table.identity[g] = puzzle.identity;
                } catch {
                    // A puzzle the library gives no identity takes part in no group.
                    table.identity[g] = null;
                }
            }
            ++g;
            if ((g & 255) === 0 && performance.now() - paused > FACTS_SLICE_MS) {
                await new Promise((resume) => setTimeout(resume, 0));
                if (input !== mine) return null;
                paused = performance.now();
            }
        }
    }
    if (!group) {
        postMessage({ type: 'problem-names', id: mine.id, problemNames: table.problemNames });
        return table;
    }
    const groups = duplicateGroups(table.identity);
    const titles = Array.from(groups.members, (member) => {
        const { puzzle } = puzzleOf(member);
        return shownOrNull(puzzle.title);
    });
    const identities = Array.from(groups.starts.subarray(0, -1), (start) => table.identity[groups.members[start]]);
    postMessage({ type: 'duplicates', id: mine.id, members: groups.members, starts: groups.starts, titles, identities,
                  problemNames: table.problemNames },
                [groups.members.buffer, groups.starts.buffer]);
    return table;
}

// The groups of puzzles with the same identity, each in the order of the
// sets, the groups in the order of their first puzzle: their members one
// after another, and where each group starts among them.
function duplicateGroups(identities) {
    const first = new Map();
    const next = new Int32Array(identities.length).fill(-1);
    const last = new Map();
    const heads = [];
    identities.forEach((identity, g) => {
        if (identity === null) return;
        if (!first.has(identity)) {
            first.set(identity, g);
            last.set(identity, g);
            heads.push(g);
            return;
        }
        next[last.get(identity)] = g;
        last.set(identity, g);
    });
    const members = [];
    const starts = [];
    for (const head of heads) {
        if (next[head] < 0) continue;
        starts.push(members.length);
        for (let g = head; g >= 0; g = next[g]) members.push(g);
    }
    starts.push(members.length);
    return { members: Uint32Array.from(members), starts: Uint32Array.from(starts) };
}

const utf8Strict = new TextDecoder('utf-8', { fatal: true });

// A part's text for the filter, each line decoded as the cards decode it.
// Most parts are UTF-8 throughout and are decoded at once, line ends and
// all: a query, typed on one line, matches the same either way.
function partText(puzzle, which) {
    try {
        return utf8Strict.decode(puzzle.partBytes(which));
    } catch {
        return puzzle.lines(which).map(decodeLine).join('\n');
    }
}

// The latest query asked for; a filter still running for an older one stops.
let filterRequest = 0;

// A title for sorting: the library's, as shown; puzzles without one sort
// after those with one.
const collator = new Intl.Collator(undefined, { numeric: true, sensitivity: 'base' });

// The puzzles of all the sets that the query asks for, in the order it
// asks: a text held in their title, comment or note lines (their key lines
// among them), without regard to case; boxes from and to; a size (width
// and height) of at most; a problem (any, none, or one by its name); and
// sorted by set order, title, size (cells) or boxes, each puzzle's place
// among the sets breaking ties. A long search reports its progress and
// lets other requests in now and then, as the zip does.
async function filter(id, query) {
    if (!loaded(id)) return;
    const mine = ++filterRequest;
    const here = input;
    const needle = query.text.toLocaleLowerCase();
    const needsFacts = query.boxesMin !== null || query.boxesMax !== null || query.sizeMax !== null ||
                       query.problem !== 'any' || query.sort === 'size' || query.sort === 'boxes';
    const table = needsFacts ? await (here.facts ??= facts(here, false)) : null;
    if (mine !== filterRequest || input !== here) return;
    const count = here.starts[here.starts.length - 1];
    const problemBit = table ? table.problemNames.indexOf(query.problem) : -1;
    const matches = [];
    let paused = performance.now();
    for (let g = 0; g < count; ++g) {
        let keep = true;
        if (table) {
            const bits = table.problems[g];
            keep = (query.boxesMin === null || table.boxes[g] >= query.boxesMin) &&
                   (query.boxesMax === null || table.boxes[g] <= query.boxesMax) &&
                   (query.sizeMax === null || (table.width[g] <= query.sizeMax && table.height[g] <= query.sizeMax)) &&
                   (query.problem === 'any' || (query.problem === 'none' ? bits === 0
                       : query.problem === 'some' ? bits !== 0 : problemBit >= 0 && (bits & (1 << problemBit)) !== 0));
        }
        if (keep && needle !== '') {
            const { puzzle } = puzzleOf(g);
            const part = (which) => partText(puzzle, which);
            keep = `${part('above_map')}\n${part('below_map')}`.toLocaleLowerCase().includes(needle);
        }
        if (keep) matches.push(g);
        if ((g & 1023) === 1023 && performance.now() - paused > PROGRESS_INTERVAL_MS) {
            progress(id, 'filtering', g + 1, count);
            await new Promise((resume) => setTimeout(resume, 0));
            if (mine !== filterRequest || !loaded(id)) return;
            paused = performance.now();
        }
    }
    if (query.sort === 'size') {
        matches.sort((a, b) => table.width[a] * table.height[a] - table.width[b] * table.height[b] || a - b);
    } else if (query.sort === 'boxes') {
        matches.sort((a, b) => table.boxes[a] - table.boxes[b] || a - b);
    } else if (query.sort === 'title') {
        const titles = new Map(matches.map((g) => [g, shownOrNull(puzzleOf(g).puzzle.title)]));
        matches.sort((a, b) => {
            const x = titles.get(a);
            const y = titles.get(b);
            if (x === null || y === null) return (x === null) - (y === null) || a - b;
            return collator.compare(x, y) || a - b;
        });
    }
    const result = Uint32Array.from(matches);
    postMessage({ type: 'filter', id, key: query.key, matches: result }, [result.buffer]);
}

// A map of more cells than this (its width times its height, as the
// library gives them) is not drawn tile by tile, which would cost more
// than its card's 300 by 440 pixels can show: 10,000 cells is a map of 100
// by 100, a tile of about 3 pixels on a card. A larger map is drawn as one
// raster picture of at most RASTER_SIDE pixels a side, about the width of
// its place on the card, so that it is drawn larger, never with pixels
// left out.
const CELL_BUDGET = 10_000;
const RASTER_SIDE = 256;
// A raster picture is at most this many times as wide as it is high, or as
// high as it is wide: a map of 200,000 by 3 is shown by its first columns,
// which can be seen, rather than whole as a line a hundredth of a pixel high.
const RASTER_SHAPE = 6;

// The raster picture of a map of width by height cells: the part of it
// shown (all, or its first columns or rows when it is far wider than high
// or the other way), each pixel a square of `block` cells showing the most
// telling of them (cell_kinds.js numbers the kinds so). Floor is drawn
// between a row's first and last wall, so the outside of the walls mostly
// stays empty, in time linear in the map's cells whatever its size.
function mapRaster(puzzle, width, height) {
    const shownWidth = Math.min(width, height * RASTER_SHAPE);
    const shownHeight = Math.min(height, width * RASTER_SHAPE);
    const block = Math.max(1, Math.ceil(Math.max(shownWidth, shownHeight) / RASTER_SIDE));
    const columns = Math.max(1, Math.ceil(shownWidth / block));
    const rows = Math.max(1, Math.ceil(shownHeight / block));
    const kinds = new Uint8Array(columns * rows);
    const grid = puzzle.grid;
    for (let r = 0; r < grid.length && r < shownHeight; ++r) {
        const row = grid[r].map((byte) => CELL_KIND_OF_BYTE[byte]);
        const firstWall = row.indexOf(CELL_WALL);
        const lastWall = row.lastIndexOf(CELL_WALL);
        const at = Math.floor(r / block) * columns;
        const length = Math.min(row.length, shownWidth);
        for (let c = 0; c < length; ++c) {
            let kind = row[c];
            if (kind === CELL_FLOOR && (c < firstWall || c > lastWall)) kind = CELL_NOTHING;
            const pixel = at + Math.floor(c / block);
            if (kind > kinds[pixel]) kinds[pixel] = kind;
        }
    }
    return { columns, rows, block, shownWidth, shownHeight, kinds };
}

const shownOrNull = (bytes) => (bytes === null ? null : shownLine(bytes));

// What the cards of a page of puzzles show, in one answer: for each, its
// title and author, the lines above and below its map as they stand, its
// grid (the library's, one Latin-1 character a cell) and player, the map's
// facts, its variant, its problems and its identity.
function texts(id, wanted, print) {
    if (!loaded(id)) return;
    const cards = Array.from(wanted, (g) => {
        const { s, k, puzzle } = puzzleOf(g);
        const { width, height } = puzzle;
        // A map over the budget comes as its raster picture alone; its grid
        // is asked for when it is copied or opened.
        const small = width * height <= CELL_BUDGET;
        return {
            title: shownOrNull(puzzle.title),
            author: shownOrNull(puzzle.author),
            above: puzzle.lines('above_map', { trimBlank: true }).map(shownLine),
            rows: small ? puzzle.grid.map(latin1) : null,
            player: puzzle.player,
            raster: small ? null : mapRaster(puzzle, width, height),
            below: puzzle.lines('below_map', { trimBlank: true }).map(shownLine),
            width,
            height,
            boxes: puzzle.boxes,
            goals: puzzle.goals,
            players: puzzle.players,
            variant: puzzle.variantName,
            hex: puzzle.variant === Variant.HEXOBAN,
            problems: puzzle.problemNames.map((name, i) => ({ name, text: puzzle.problemTexts[i] })),
            identity: puzzle.identity,
            solution: solutionOf(puzzle),
            set: s,
            number: k + 1,
        };
    });
    postMessage({ type: 'texts', id, puzzles: wanted, cards, print });
}

// The value of a puzzle's "Solution:" key as the library reads it, lines
// and all, or null: never cut, as its every move counts.
function solutionOf(puzzle) {
    const value = puzzle.key(Key.SOLUTION);
    return value === null ? null : decodeLine(value);
}

// Puzzle g's text as it stands in its set, its title, comments and notes
// with it, decoded as the cards decode a line.
function levelText(id, g) {
    const found = loaded(id) && puzzleOf(g);
    if (!found) return;
    const text = decodeLine(found.puzzle.partBytes('whole'));
    postMessage({ type: 'level-text', id, puzzle: g, text });
}

// The grid of puzzle g, whatever its size, and the map's rows as the text
// holds them, for copying.
function map(id, g) {
    const found = loaded(id) && puzzleOf(g);
    if (!found) return;
    const { puzzle } = found;
    postMessage({ type: 'map', id, puzzle: g, rows: puzzle.grid.map(latin1), text: puzzle.mapRows.map(latin1) });
}

// One puzzle's file, as the library gives its bytes.
function file(id, g) {
    const found = loaded(id) && puzzleOf(g);
    if (!found || !found.collection.splits) return;
    const { puzzle } = found;
    const bytes = puzzle.fileBytes();
    const name = puzzle.fileName(input.extension ?? DEFAULT_EXTENSION);
    postMessage({ type: 'file', id, puzzle: g, name, bytes }, [bytes.buffer]);
}

class TooLarge extends Error {}
class Cancelled extends Error {}

// The zip of exactly the tool's files, as the package writes it: streamed
// into the file the user picked where the page could ask for one, and
// otherwise gathered into a Blob, a large piece at a time, so that the
// worker never holds the whole zip. Progress is reported as files go in;
// cancelling stops it at the next block.
// One set's zip holds its files at the top, as the tool writes them into
// a folder; several sets' zip holds each set's files in a folder of its
// own (setFolders), named as the page names the zip.
async function buildZip(id, target, extension, zipName) {
    const collections = loaded(id) ? input.sets.filter((set) => set.collection).map((set) => set.collection) : [];
    const splitting = collections.filter((collection) => collection.splits);
    if (splitting.length === 0) throw new Error('This collection gives no files.');
    const one = input.sets.length === 1;
    const started = performance.now();
    const count = splitting.reduce((sum, collection) => sum + collection.puzzles.length, 0);
    let reported = started;
    const mine = { id, cancelled: false, reader: null, writable: null };
    const options = {
        onProgress: (done) => {
            const now = performance.now();
            if (!mine.cancelled && now - reported > PROGRESS_INTERVAL_MS) {
                reported = now;
                progress(id, 'zipping', done, count);
            }
        },
    };
    const chosen = extension ?? DEFAULT_EXTENSION;
    const stream = one ? collections[0].zipStream(chosen, options) : zipSetsStream(collections, chosen, options);
    zipping = mine;
    try {
        let written = 0;
        let blob = null;
        if (target) {
            mine.writable = await target.createWritable();
            const writer = mine.writable.getWriter();
            mine.reader = stream.getReader();
            for (;;) {
                const { done, value } = await mine.reader.read();
                if (mine.cancelled) throw new Cancelled();
                if (done) break;
                await writer.write(value);
                written += value.length;
            }
            await writer.close();
        } else {
            const pieces = [];
            let pending = 0;
            blob = new Blob([], { type: 'application/zip' });
            mine.reader = stream.getReader();
            for (;;) {
                const { done, value } = await mine.reader.read();
                if (mine.cancelled) throw new Cancelled();
                if (!done) {
                    pieces.push(value);
                    pending += value.length;
                    written += value.length;
                }
                if (done || pending >= BLOB_PIECE) {
                    blob = new Blob([blob, ...pieces], { type: 'application/zip' });
                    pieces.length = 0;
                    pending = 0;
                }
                if (done) break;
            }
            if (blob.size !== written) throw new TooLarge();
        }
        postMessage({ type: 'zip', id, blob, saved: Boolean(target), name: zipName,
                      extension: extension ?? DEFAULT_EXTENSION,
                      files: count, bytes: written, milliseconds: performance.now() - started });
    } catch (error) {
        mine.reader?.cancel().catch(() => {});
        if (mine.writable) await mine.writable.abort().catch(() => {});
        if (error instanceof Cancelled) {
            postMessage({ type: 'zip-cancelled', id });
            return;
        }
        // A Blob the browser cannot keep fails as it is made.
        if (error instanceof OutOfMemory || error?.name === 'QuotaExceededError' || error instanceof RangeError) {
            throw new TooLarge();
        }
        throw error;
    } finally {
        if (zipping === mine) zipping = null;
    }
}

function cancelZip(id) {
    if (zipping && zipping.id === id) {
        zipping.cancelled = true;
        zipping.reader?.cancel().catch(() => {});
    }
}

// The files of a load, as they come a few at a time; the load starts with
// the last of them.
let gathering = { id: null, sources: [] };

onmessage = async (event) => {
    const message = event.data;
    try {
        if (message.type === 'load') {
            if (gathering.id !== message.id) gathering = { id: message.id, sources: [] };
            gathering.sources.push(...message.sources);
            if (message.more) return;
            const { sources } = gathering;
            gathering = { id: null, sources: [] };
            await load(message.id, sources, message.extension);
        } else if (message.type === 'rename') {
            rename(message.id, message.extension);
        } else if (message.type === 'filter') {
            await filter(message.id, message.query);
        } else if (message.type === 'texts') {
            texts(message.id, message.puzzles, message.print === true);
        } else if (message.type === 'map') {
            map(message.id, message.puzzle);
        } else if (message.type === 'file') {
            file(message.id, message.puzzle);
        } else if (message.type === 'level-text') {
            levelText(message.id, message.puzzle);
        } else if (message.type === 'zip') {
            await buildZip(message.id, message.target, message.extension, message.name);
        } else if (message.type === 'cancel-zip') {
            cancelZip(message.id);
        }
    } catch (error) {
        if (message.type === 'load' && input && input.id === message.id) freeInput();
        postMessage({
            type: 'error', id: message.id, request: message.type,
            tooLarge: error instanceof TooLarge || error instanceof OutOfMemory,
            message: String(error && error.message ? error.message : error),
        });
    }
};
