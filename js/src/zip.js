// SPDX-License-Identifier: MIT
// A zip of many stored files, written as a stream: each file's headers and
// bytes go out as soon as they are made, and what the central directory
// needs of each file is kept in typed arrays (its CRC and size; its offset
// is the sum of the files before it), so that a zip of ten million files
// keeps 8 bytes a file in memory, not an object. Sizes and offsets past
// 4 GiB, and more than 65,535 files, take the ZIP64 records.

const LOCAL_HEADER = 30;
const CENTRAL_HEADER = 46;
const ZIP64_END = 56;
const ZIP64_LOCATOR = 20;
const END = 22;
const NO_32_BITS = 0xffffffff;
const NO_16_BITS = 0xffff;
// UTF-8 names.
const NAME_IS_UTF8 = 0x0800;
// Made on Unix (so unzip takes the names' bytes as they are) by a writer
// of version 4.5 (ZIP64).
const MADE_ON_UNIX = (3 << 8) | 45;
const NEEDS_PLAIN = 20;
const NEEDS_ZIP64 = 45;
// A regular file, rw-r--r--.
const UNIX_PLAIN_FILE = (0o100644 << 16) >>> 0;

const CRC_TABLES = (() => {
    const tables = Array.from({ length: 8 }, () => new Uint32Array(256));
    for (let n = 0; n < 256; ++n) {
        let c = n;
        for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
        tables[0][n] = c >>> 0;
    }
    for (let n = 0; n < 256; ++n) {
        for (let t = 1; t < 8; ++t) tables[t][n] = (tables[t - 1][n] >>> 8) ^ tables[0][tables[t - 1][n] & 0xff];
    }
    return tables;
})();

/** The CRC-32 of zip files, eight bytes a step. */
export function crc32(bytes) {
    const [t0, t1, t2, t3, t4, t5, t6, t7] = CRC_TABLES;
    let crc = NO_32_BITS;
    let i = 0;
    for (const end8 = bytes.length - 7; i < end8; i += 8) {
        const a = (crc ^ (bytes[i] | (bytes[i + 1] << 8) | (bytes[i + 2] << 16) | (bytes[i + 3] << 24))) >>> 0;
        crc = t7[a & 0xff] ^ t6[(a >>> 8) & 0xff] ^ t5[(a >>> 16) & 0xff] ^ t4[a >>> 24] ^
            t3[bytes[i + 4]] ^ t2[bytes[i + 5]] ^ t1[bytes[i + 6]] ^ t0[bytes[i + 7]];
    }
    for (; i < bytes.length; ++i) crc = t0[(crc ^ bytes[i]) & 0xff] ^ (crc >>> 8);
    return (crc ^ NO_32_BITS) >>> 0;
}

// The date and time of a DOS directory entry, in local time as zips keep it.
function dosTime(date) {
    const year = Math.max(date.getFullYear(), 1980);
    return {
        time: (date.getHours() << 11) | (date.getMinutes() << 5) | (date.getSeconds() >> 1),
        date: ((year - 1980) << 9) | ((date.getMonth() + 1) << 5) | date.getDate(),
    };
}

// Little-endian fields written one after another into a block.
class Fields {
    constructor(bytes, at) {
        this.bytes = bytes;
        this.view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
        this.at = at;
    }
    u16(value) {
        this.view.setUint16(this.at, value, true);
        this.at += 2;
    }
    u32(value) {
        this.view.setUint32(this.at, value, true);
        this.at += 4;
    }
    u64(value) {
        this.view.setBigUint64(this.at, BigInt(value), true);
        this.at += 8;
    }
    raw(bytes) {
        this.bytes.set(bytes, this.at);
        this.at += bytes.length;
    }
}

/**
 * Writes the zip of `count` files: `name(k)` gives file k's name as UTF-8
 * bytes and `bytes(k)` its bytes (a view that may be replaced by the next
 * call). Blocks of the zip go to `emit(block)`, each a Uint8Array of its own.
 * A generator: each step writes one block's worth and yields, so the caller
 * decides when to go on (a stream's pull) and can stop at any step.
 */
export function* zipBlocks(count, name, bytes, emit, { blockSize = 4 << 20, date = new Date() } = {}) {
    const when = dosTime(date);
    const crcs = new Uint32Array(count);
    const sizes = new Float64Array(count);
    let block = new Uint8Array(blockSize);
    let used = 0;
    let written = 0;
    const flush = () => {
        if (used > 0) emit(block.slice(0, used));
        written += used;
        used = 0;
    };
    // Room for `length` bytes at the end of the block.
    const room = (length) => {
        if (used + length > block.length) {
            flush();
            if (length > block.length) block = new Uint8Array(length);
        }
        const fields = new Fields(block, used);
        used += length;
        return fields;
    };

    for (let k = 0; k < count; ++k) {
        const fileName = name(k);
        const data = bytes(k);
        const crc = crc32(data);
        crcs[k] = crc;
        sizes[k] = data.length;
        const large = data.length >= NO_32_BITS;
        const header = room(LOCAL_HEADER + fileName.length + (large ? 20 : 0));
        header.u32(0x04034b50);
        header.u16(large ? NEEDS_ZIP64 : NEEDS_PLAIN);
        header.u16(NAME_IS_UTF8);
        header.u16(0);
        header.u16(when.time);
        header.u16(when.date);
        header.u32(crc);
        header.u32(large ? NO_32_BITS : data.length);
        header.u32(large ? NO_32_BITS : data.length);
        header.u16(fileName.length);
        header.u16(large ? 20 : 0);
        header.raw(fileName);
        if (large) {
            header.u16(0x0001);
            header.u16(16);
            header.u64(data.length);
            header.u64(data.length);
        }
        if (data.length > block.length - used) {
            // A file larger than a block goes out as one block of its own.
            flush();
            emit(data.slice());
            written += data.length;
        } else {
            block.set(data, used);
            used += data.length;
        }
        if (used >= blockSize / 2) {
            flush();
            yield k + 1;
        }
    }

    const directoryOffset = written + used;
    let offset = 0;
    for (let k = 0; k < count; ++k) {
        const fileName = name(k);
        const size = sizes[k];
        const bigSize = size >= NO_32_BITS;
        const bigOffset = offset >= NO_32_BITS;
        const extra = (bigSize ? 16 : 0) + (bigOffset ? 8 : 0);
        const entry = room(CENTRAL_HEADER + fileName.length + (extra ? 4 + extra : 0));
        entry.u32(0x02014b50);
        entry.u16(MADE_ON_UNIX);
        entry.u16(extra ? NEEDS_ZIP64 : NEEDS_PLAIN);
        entry.u16(NAME_IS_UTF8);
        entry.u16(0);
        entry.u16(when.time);
        entry.u16(when.date);
        entry.u32(crcs[k]);
        entry.u32(bigSize ? NO_32_BITS : size);
        entry.u32(bigSize ? NO_32_BITS : size);
        entry.u16(fileName.length);
        entry.u16(extra ? 4 + extra : 0);
        entry.u16(0);
        entry.u16(0);
        entry.u16(0);
        entry.u32(UNIX_PLAIN_FILE);
        entry.u32(bigOffset ? NO_32_BITS : offset);
        entry.raw(fileName);
        if (extra) {
            entry.u16(0x0001);
            entry.u16(extra);
            if (bigSize) {
                entry.u64(size);
                entry.u64(size);
            }
            if (bigOffset) entry.u64(offset);
        }
        offset += LOCAL_HEADER + fileName.length + (bigSize ? 20 : 0) + size;
        if (used >= blockSize / 2) {
            flush();
            yield count;
        }
    }

    const directoryEnd = written + used;
    const directorySize = directoryEnd - directoryOffset;
    const zip64 = count >= NO_16_BITS || directoryOffset >= NO_32_BITS || directorySize >= NO_32_BITS;
    if (zip64) {
        const end64 = room(ZIP64_END + ZIP64_LOCATOR);
        end64.u32(0x06064b50);
        end64.u64(ZIP64_END - 12);
        end64.u16(MADE_ON_UNIX);
        end64.u16(NEEDS_ZIP64);
        end64.u32(0);
        end64.u32(0);
        end64.u64(count);
        end64.u64(count);
        end64.u64(directorySize);
        end64.u64(directoryOffset);
        end64.u32(0x07064b50);
        end64.u32(0);
        end64.u64(directoryEnd);
        end64.u32(1);
    }
    const end = room(END);
    end.u32(0x06054b50);
    end.u16(0);
    end.u16(0);
    // Each field that does not fit says so; the ZIP64 record holds it.
    end.u16(Math.min(count, NO_16_BITS));
    end.u16(Math.min(count, NO_16_BITS));
    end.u32(Math.min(directorySize, NO_32_BITS));
    end.u32(Math.min(directoryOffset, NO_32_BITS));
    end.u16(0);
    flush();
    return written;
}

/**
 * The size in bytes of the zip zipBlocks writes of `count` files, each name
 * `nameLength` bytes (or nameLength(k) bytes for file k, when names differ
 * in length) and file k `size(k)` bytes.
 */
export function zipSize(count, nameLength, size) {
    const nameBytes = typeof nameLength === 'function' ? nameLength : () => nameLength;
    let total = 0;
    let directory = 0;
    for (let k = 0; k < count; ++k) {
        const bytes = size(k);
        const length = nameBytes(k);
        const bigSize = bytes >= NO_32_BITS;
        const bigOffset = total >= NO_32_BITS;
        const extra = (bigSize ? 16 : 0) + (bigOffset ? 8 : 0);
        total += LOCAL_HEADER + length + (bigSize ? 20 : 0) + bytes;
        directory += CENTRAL_HEADER + length + (extra ? 4 + extra : 0);
    }
    const zip64 = count >= NO_16_BITS || total >= NO_32_BITS || directory >= NO_32_BITS;
    return total + directory + (zip64 ? ZIP64_END + ZIP64_LOCATOR : 0) + END;
}
