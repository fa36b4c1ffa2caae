// SPDX-License-Identifier: MIT
// Text for people: a collection's bytes stay as they are in every file, but
// the page shows them decoded, each line (as the library cuts it) as UTF-8
// where it is valid UTF-8 and as Latin-1 where it is not. The worker's.
'use strict';

const utf8Strict = new TextDecoder('utf-8', { fatal: true });

// Latin-1 proper: byte b is U+00b. (The Encoding Standard's "latin1" label
// names windows-1252, which differs in 0x80-0x9F.)
function latin1(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 8192) {
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    }
    return text;
}

// One line's bytes, without its line end, decoded.
function decodeLine(bytes) {
    try {
        return utf8Strict.decode(bytes);
    } catch {
        return latin1(bytes);
    }
}
