// SPDX-License-Identifier: MIT
// Text for people: a collection's bytes stay as they are in every file, but
// the page shows them decoded, each line (as the library cuts it) as UTF-8
// where it is valid UTF-8 and as Latin-1 where it is not (the package's
// text()), and a very long line cut. The worker's.
import { latin1, text as decodeLine } from 'cratewise';

export { decodeLine, latin1 };

const utf8Strict = new TextDecoder('utf-8', { fatal: true });

// A line longer than LONGEST_SHOWN_LINE characters is shown cut to its
// first CUT_LINE_SHOWS, followed by its full length: a title of tens of
// megabytes would otherwise be decoded and laid out whole.
const LONGEST_SHOWN_LINE = 1000;
const CUT_LINE_SHOWS = 300;

// Whether the bytes are valid UTF-8, read in slices so that no string of
// the whole line is made.
function validUtf8(bytes) {
    const reader = new TextDecoder('utf-8', { fatal: true });
    try {
        for (let i = 0; i < bytes.length; i += 65536) reader.decode(bytes.subarray(i, i + 65536), { stream: true });
        reader.decode();
        return true;
    } catch {
        return false;
    }
}

// One line's bytes, without its line end, decoded as decodeLine does, and
// cut when long: the first characters, then "… (40,000,000 characters)".
export function shownLine(bytes) {
    if (bytes.length <= LONGEST_SHOWN_LINE) return decodeLine(bytes);
    if (!validUtf8(bytes)) {
        return `${latin1(bytes.subarray(0, CUT_LINE_SHOWS))}… (${bytes.length.toLocaleString('en-US')} characters)`;
    }
    // A character of UTF-8 starts at every byte that does not continue one.
    let characters = 0;
    let cut = bytes.length;
    for (let i = 0; i < bytes.length; ++i) {
        if ((bytes[i] & 0xc0) !== 0x80) {
            if (characters === CUT_LINE_SHOWS) cut = i;
            ++characters;
        }
    }
    if (characters <= LONGEST_SHOWN_LINE) return utf8Strict.decode(bytes);
    return `${utf8Strict.decode(bytes.subarray(0, cut))}… (${characters.toLocaleString('en-US')} characters)`;
}
