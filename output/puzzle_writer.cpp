// SPDX-License-Identifier: MIT
#include "puzzle_writer.h"

#include <cerrno>
#include <cstring>
#include <new>

#include "cratewise/collection.h"
#include "output_files.h"

namespace cratewise {

namespace {

// A failed write ends the run with the call's error number, and never with
// 0: the system may stop writing without giving a reason.
int failure_status(int error) { return error != 0 ? error : 1; }

}  // namespace

PuzzleFileNames::PuzzleFileNames(const char* path, std::uint64_t n, const char* extension)
    : path_(path),
      extension_(extension),
      n_(n),
      // Every name of one run has the same length; one more byte for the terminator.
      size_(name_length(path, n, extension) + 1),
      buffer_(new (std::nothrow) char[size_]) {}

std::size_t PuzzleFileNames::name_length(const char* path, std::uint64_t n,
                                         const char* extension) {
    std::size_t length = 0;
    cratewise_puzzle_file_name(path, extension, 1, n, nullptr, 0, &length);
    return length;
}

const char* PuzzleFileNames::name_for(std::uint64_t k) {
    std::size_t length = 0;
    cratewise_puzzle_file_name(path_, extension_, k, n_, buffer_.get(), size_, &length);
    return buffer_.get();
}

WriteOutcome write_puzzle_files(const Collection& set, const char* data, const char* path,
                                const WriterOptions& options, WriteFailureReport report,
                                OutputFiles& files) {
    WriteOutcome outcome;
    PuzzleFileNames names(path, set.size(), options.extension);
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

    const ByteRange header = set.header();
    for (std::size_t k = 0; k < set.size(); ++k) {
        const ByteRange whole = set[k].whole();
        const char* name = names.name_for(k + 1);
        const int handle = files.create(name);
        if (handle < 0) {
            fail(WriteStep::open, name);
            break;
        }
        if (!files.write(handle, data + header.begin, header.size(), data + whole.begin,
                         whole.size())) {
            fail(WriteStep::write, name);
        }
        // Bytes are only safely on disk once the close succeeds.
        errno = 0;
        if (!files.close(handle) && outcome.status == 0) {
            fail(WriteStep::close, name);
        }
        if (outcome.status != 0) break;
    }
    return outcome;
}

}  // namespace cratewise
