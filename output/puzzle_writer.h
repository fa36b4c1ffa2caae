// SPDX-License-Identifier: MIT
// Writing one file per puzzle: the collection header, then the puzzle's group.
#pragma once

#include <cstddef>
#include <memory>

#include "line_table.h"

namespace cratewise {

// Number of decimal digits of v; 1 for 0.
int digit_count(PuzzleNumber v);

// The output names for one run: the input's stem (its base name after the
// last "/", "\" or ":" on every platform, up to its last "."), then
// "_<number>.<extension>" with the number zero-padded to the width of n.
// One buffer holds the stem; each name rewrites only the suffix behind it.
class PuzzleFileNames {
  public:
    PuzzleFileNames(const char* path, PuzzleNumber n, const char* extension);

    bool allocated() const { return buffer_ != nullptr; }
    std::size_t buffer_size() const { return size_; }

    // The name of puzzle k's file; valid until the next call.
    const char* name_for(PuzzleNumber k);

  private:
    std::size_t size_;
    std::size_t stem_length_;
    int width_;
    PuzzleNumber current_ = 0;  // the number the buffer holds now; 0 before the first
    std::unique_ptr<char[]> buffer_;
};

struct WriterOptions {
    const char* extension = "xsb";  // of every output file, without the dot
};

// The step of the writer that failed, for the caller to report.
enum class WriteStep {
    name_buffer,  // no memory for the file names; `bytes` is the size asked for
    open,         // creating `file_name`
    write,        // writing the header or the group into `file_name`
    close,        // closing `file_name` after its writes succeeded
};

struct WriteFailure {
    WriteStep step;
    const char* file_name;  // nullptr for name_buffer
    std::size_t bytes;      // the size asked for, for name_buffer
    int error;              // the platform's error number; may be 0
};

// Called once, at the moment of the failure, before the writer gives up.
using WriteFailureReport = void (*)(const WriteFailure& failure);

struct WriteOutcome {
    int status = 0;            // 0, or the failure's error number (1 when it had none)
    bool files_begun = false;  // false only when the name buffer could not be had
};

// Writes puzzles 1 to n into the current directory, each file the first
// header_length bytes of data followed by the puzzle's group. Stops at the
// first failure, which it hands to report.
WriteOutcome write_puzzle_files(PuzzleNumber n, const char* path, std::size_t header_length,
                                const LineEntry* table, std::size_t count, const char* data,
                                const WriterOptions& options, WriteFailureReport report);

}  // namespace cratewise
