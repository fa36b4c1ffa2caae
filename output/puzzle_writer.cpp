// SPDX-License-Identifier: MIT
#include "puzzle_writer.h"

#include <cerrno>
#include <cstring>
#include <new>

#include "cratewise/collection.h"
#include "platform.h"

namespace cratewise {

namespace {

// A failed write ends the run with the call's error number, and never with
// 0: the system may stop writing without giving a reason.
int failure_status(int error) { return error != 0 ? error : 1; }

}  // namespace

PuzzleFileNames::PuzzleFileNames(const char* path, PuzzleNumber n, const char* extension)
    : path_(path),
      extension_(extension),
      n_(static_cast<std::uint64_t>(n)),
      // Every name of one run has the same length; one more byte for the terminator.
      size_(puzzle_file_name(path_, extension_, 1, n_, nullptr, 0) + 1),
      buffer_(new (std::nothrow) char[size_]) {}

const char* PuzzleFileNames::name_for(PuzzleNumber k) {
    puzzle_file_name(path_, extension_, static_cast<std::uint64_t>(k), n_, buffer_.get(), size_);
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
