// SPDX-License-Identifier: MIT
// Text for people: the package gives bytes, as the files hold them, and
// shows them decoded, as UTF-8 where they are valid UTF-8 and as Latin-1
// where they are not.

const utf8Strict = new TextDecoder('utf-8', { fatal: true });

/** Latin-1 proper: byte b is U+00b (not windows-1252). */
export function latin1(bytes) {
    let decoded = '';
    for (let i = 0; i < bytes.length; i += 8192) {
        decoded += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    }
    return decoded;
}

/**
 * Bytes (or lines of bytes, joined by "\n") as text: UTF-8 where they are
 * valid UTF-8, Latin-1 where they are not. The files keep the bytes.
 */
export function text(data) {
    if (Array.isArray(data)) return data.map(text).join('\n');
    try {
        return utf8Strict.decode(data);
    } catch {
        return latin1(data);
    }
}
