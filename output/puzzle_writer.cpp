// SPDX-License-Identifier: MIT
#include "puzzle_writer.h"

#include <cerrno>
#include <cstring>
#include <new>

#include "platform.h"

namespace cratewise {

int digit_count(PuzzleNumber v) {
    int digits = 1;
    while (v /= 10) ++digits;
    return digits;
}

namespace {

const char* base_name(const char* path) {
    const char* base = path;
    for (const char* p = path; *p; ++p) {
        if (*p == '/' || *p == '\\' || *p == ':') base = p + 1;
    }
    return base;
}

std::size_t stem_length(const char* base) {
    const char* last_dot = std::strrchr(base, '.');
    return last_dot ? static_cast<std::size_t>(last_dot - base) : std::strlen(base);
}

// A failed write ends the run with the call's error number, and never with
// 0: the system may stop writing without giving a reason.
int failure_status(int error) { return error != 0 ? error : 1; }

}  // namespace

PuzzleFileNames::PuzzleFileNames(const char* path, PuzzleNumber n, const char* extension)
    : width_(digit_count(n)) {
    const char* base = base_name(path);
    stem_length_ = stem_length(base);
    // Stem, digits and extension, plus the underscore, the dot and the terminator.
    size_ = stem_length_ + static_cast<std::size_t>(width_) + std::strlen(extension) + 3;
    buffer_.reset(new (std::nothrow) char[size_]);
    if (!buffer_) return;
    // stem "_" digits "." extension, with only the digits rewritten per name:
    // a formatted print for each of many thousand files costs more than
    // the rest of the split.
    char* name = buffer_.get();
    std::memcpy(name, base, stem_length_);
    name[stem_length_] = '_';
    name[stem_length_ + 1 + static_cast<std::size_t>(width_)] = '.';
    std::memcpy(name + stem_length_ + 2 + width_, extension, std::strlen(extension) + 1);
}

const char* PuzzleFileNames::name_for(PuzzleNumber k) {
    char* last_digit = buffer_.get() + stem_length_ + static_cast<std::size_t>(width_);
    if (k == current_ + 1 && current_ > 0) {
        // The next number, as a counter counts: most often only the last digit changes.
        char* digit = last_digit;
        while (*digit == '9') *digit-- = '0';
        ++*digit;
    } else {
        // Zero-padded to the width: the digits of k from the right.
        PuzzleNumber rest = k;
        for (int i = 0; i < width_; ++i, rest /= 10) {
            last_digit[-i] = static_cast<char>('0' + rest % 10);
        }
    }
    current_ = k;
    return buffer_.get();
}

WriteOutcome write_puzzle_files(PuzzleNumber n, const char* path, std::size_t header_length,
                                const LineEntry* table, std::size_t count, const char* data,
                                const WriterOptions& options, WriteFailureReport report) {
    WriteOutcome outcome;
    PuzzleFileNames names(path, n, options.extension);
    if (!names.allocated()) {
        report({WriteStep::name_buffer, nullptr, names.buffer_size(), ENOMEM});
        outcome.status = ENOMEM;
        return outcome;
    }
    outcome.files_begun = true;
    auto fail = [&](WriteStep step, const char* name) {
        const int error = errno;
        report({step, name, 0, error});
        outcome.status = failure_status(error);
    };

    const char* header = data + table[0].start;
    std::size_t p = 0;
    for (PuzzleNumber k = 1; p < count && outcome.status == 0; ++k) {
        while (p < count && table[p].puzzle == 0) ++p;
        if (p == count) break;
        const char* name = names.name_for(k);

        const int fd = platform::create_output_file(name);
        if (fd < 0) {
            fail(WriteStep::open, name);
            continue;
        }
        const std::size_t group_start = table[p].start;
        // The sentinel belongs to no puzzle, so it ends the last group.
        while (table[p].puzzle == k) ++p;
        const std::size_t group_length = table[p].start - group_start;
        if (!platform::write_blocks(fd, header, header_length, data + group_start, group_length)) {
            fail(WriteStep::write, name);
        }
        // Bytes are only safely on disk once the close succeeds.
        errno = 0;
        if (!platform::close_output_file(fd) && outcome.status == 0) {
            fail(WriteStep::close, name);
        }
    }
    return outcome;
}

}  // namespace cratewise
