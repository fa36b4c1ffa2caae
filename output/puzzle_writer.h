// SPDX-License-Identifier: MIT
// Writing one file per puzzle: the collection header, then the puzzle's group.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "cratewise/collection.h"
#include "output_files.h"

namespace cratewise {

// The output names for one run, as the library names them
// (cratewise_puzzle_file_name, which drops the extension's one leading dot),
// written one after another into a single buffer sized once for all of them.
class PuzzleFileNames {
  public:
    // n >= 1.
    PuzzleFileNames(const char* path, std::uint64_t n, const char* extension);

    bool allocated() const { return buffer_ != nullptr; }
    std::size_t buffer_size() const { return size_; }

    // The name of puzzle k's file, 1 <= k <= n; valid until the next call.
    const char* name_for(std::uint64_t k);

  private:
    static std::size_t name_length(const char* path, std::uint64_t n, const char* extension);
    const char* path_;
    const char* extension_;
    std::uint64_t n_;
    std::size_t size_;
    std::unique_ptr<char[]> buffer_;
};

struct WriterOptions {
    const char* extension = CRATEWISE_DEFAULT_EXTENSION;  // of every output file, as typed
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

// Writes one file per puzzle of the collection made from data through files
// (by default the platform's, in the current directory), each the header's
// bytes followed by the bytes of the puzzle's whole range, named after path.
// Stops at the first failure, which it hands to report; the files written
// before it stay, and so does the one it failed on once it was created.
WriteOutcome write_puzzle_files(const Collection& set, const char* data, const char* path,
                                const WriterOptions& options, WriteFailureReport report,
                                OutputFiles& files = platform_output_files());

}  // namespace cratewise
