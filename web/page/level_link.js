// SPDX-License-Identifier: MIT
// A level carried in a link, so that it can be sent to someone without a
// server: the page's address with a fragment that holds the level itself,
//
//   #level=<the title, URL-encoded>;rows=<the rows, run-length encoded>
//
// Rows are the library's grid with floor written '-', trailing floor left
// out, a run of two or more of one character written as its count and the
// character ("4#" for "####"), and '|' between rows; a Hexoban level adds
// ";game=hexoban". Characters that an address cannot hold as they are ('%'
// and anything past ASCII) are percent-encoded. The page that opens such a
// link turns it back into a level's text, which the library reads as a set
// of one puzzle.
'use strict';

// Kept as they are in the fragment: the map's characters and the encoding's own.
const LINK_PLAIN = /[#@$.*+|\-0-9A-Za-z_]/;

function encodeRows(rows) {
    return rows.map((row) => {
        const cells = row.replace(/ +$/, '').replace(/ /g, '-');
        let out = '';
        for (let i = 0; i < cells.length;) {
            let j = i;
            while (j < cells.length && cells[j] === cells[i]) ++j;
            const run = j - i;
            out += (run > 1 ? String(run) : '') + cells[i];
            i = j;
        }
        return out;
    }).join('|');
}

function escapeForLink(text) {
    return Array.from(text, (ch) => (LINK_PLAIN.test(ch) ? ch : encodeURIComponent(ch))).join('');
}

// The fragment, '#' first, for a level's title (null for none), grid rows
// and variant.
function levelFragment({ title, rows, hex }) {
    const parts = [`level=${encodeURIComponent(title ?? '')}`, `rows=${escapeForLink(encodeRows(rows))}`];
    if (hex) parts.push('game=hexoban');
    return `#${parts.join(';')}`;
}

// The level a fragment holds, { title, rows, hex }, or null for a fragment
// that holds none or one that cannot be read.
function levelOfFragment(fragment) {
    const fields = new Map();
    for (const part of fragment.replace(/^#/, '').split(';')) {
        const at = part.indexOf('=');
        if (at > 0) fields.set(part.slice(0, at), part.slice(at + 1));
    }
    if (!fields.has('rows')) return null;
    let title;
    let encoded;
    try {
        title = decodeURIComponent(fields.get('level') ?? '');
        encoded = decodeURIComponent(fields.get('rows'));
    } catch {
        return null;
    }
    const rows = [];
    for (const row of encoded.split('|')) {
        let out = '';
        for (const [, count, ch] of row.matchAll(/(\d*)(\D)/g)) out += ch.repeat(count === '' ? 1 : Number(count));
        if (/\d$/.test(row) || out.length > 100_000) return null;
        rows.push(out.replace(/-/g, ' '));
    }
    if (rows.length === 0 || rows.every((row) => row.trim() === '')) return null;
    return { title: title === '' ? null : title, rows, hex: fields.get('game') === 'hexoban' };
}

// The text of a set of one puzzle that holds the level: its title as a
// "Title:" line above the map, and a "Game:" line for Hexoban.
function levelText({ title, rows, hex }) {
    const lines = [];
    if (title !== null) lines.push(`Title: ${title}`);
    if (hex) lines.push('Game: Hexoban');
    return `${[...lines, ...rows].join('\n')}\n`;
}

// The level of the page's own fragment, as { text, name } to be loaded as
// a set, or null.
function linkedLevel(fragment) {
    const level = levelOfFragment(fragment);
    return level === null ? null : { text: levelText(level), name: 'linked level' };
}
