// SPDX-License-Identifier: MIT
// The files' names as the library gives them for the extension typed, its
// refusal of one whose names cannot be written, and the offer of hsb for a
// set in Hexoban's layout.
'use strict';

/* global placeOf, set, stopZip, view, worker */

// The extension as typed, which the library takes as the tool does (one
// leading dot dropped); null for an empty field, the library's default.
function chosenExtension() {
    const typed = view.extension.value;
    return typed === '' ? null : typed;
}

// The longest name of a file, in bytes, that Linux and most file systems
// take: the zip's own name is held to it as the files' names are.
const LONGEST_NAME = 255;

function nameBytes(name) {
    return new TextEncoder().encode(name).length;
}

// Whether the files are named with hsb, as the library names them.
function hsbChosen() {
    const named = set?.sets?.find((one) => one.splits && one.nameLength > 0);
    return Boolean(named) && fileName(named.start).toLowerCase().endsWith('.hsb');
}

// "auto" draws each puzzle as the library reads its variant: hexagons for
// Hexoban (its "Game:" line or its map's layout says so), squares for the
// others.
function drawsHexagons(text) {
    if (view.grid.value !== 'auto') return view.grid.value === 'hex';
    return text.hex;
}

// A set whose every puzzle is Hexoban, with files that would not be hsb,
// is offered hsb; the extension changes only when the offer is taken.
function showSuggestion() {
    view.suggestion.hidden = !(set && !set.loading && set.splits && set.hexoban && !set.refused && !hsbChosen());
}

// What the page says of an extension whose names the library refuses.
function refusal(typed) {
    return `The extension '${typed}' cannot be part of a file name: the files' names would hold a '/', ` +
           'a \\ or a NUL character, or be longer than 255 bytes.';
}

// The name of puzzle g's file (g counts on through the sets), '' for a
// puzzle whose set gives no files.
function fileName(g) {
    const { one, k } = placeOf(g);
    if (!one.splits) return '';
    const at = k * one.nameStride;
    return new TextDecoder().decode(one.names.subarray(at, at + one.nameLength));
}

// The names the library gives for the extension, or its refusal of it: a
// "/" or "\" would make a folder of part of each name (in the zip too:
// some unzippers take "\" for one), a NUL would end it, and a name past 255
// bytes is one no file system takes. The message quotes the field.
// Several sets are zipped together, each in its folder, as
// SETS_ZIP_STEM.zip; one set's zip is named after it, as the tool's files are.
const SETS_ZIP_STEM = 'collections';

function setNames(message) {
    set.refused = message.safe ? null : refusal(message.extension ?? '');
    if (message.safe) set.cancelNote = null;
    message.sets.forEach((named, s) => {
        if (!named || named.names === undefined) return;
        const one = set.sets[s];
        one.names = named.names;
        one.nameLength = named.nameLength;
        one.nameStride = named.nameStride;
        one.stem = named.stem;
    });
    set.stem = set.sets.length === 1 ? set.sets[0].stem : SETS_ZIP_STEM;
    set.zipSize = message.zipSize;
}

// The extension typed, taken: the library names the files with it, or
// refuses it, and then the error is shown and no file offered until it is
// mended.
function rename() {
    if (!set || set.loading) return;
    const extension = chosenExtension();
    if (extension === set.extension) return;
    stopZip('the extension changed');
    set.extension = extension;
    worker.postMessage({ type: 'rename', id: set.id, extension });
}

let renameTimer = 0;
view.extension.addEventListener('input', () => {
    clearTimeout(renameTimer);
    renameTimer = setTimeout(rename, 150);
});

view.useHsb.addEventListener('click', () => {
    clearTimeout(renameTimer);
    view.extension.value = 'hsb';
    view.suggestion.hidden = true;
    view.extension.focus();
    rename();
});
