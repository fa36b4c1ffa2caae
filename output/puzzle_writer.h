// Writing one file per puzzle: the collection header, then the puzzle's group.
#pragma once

#include <cstddef>
#include <memory>

#include "analysis/line_table.h"
#include "cli/run_settings.h"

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
    const char* extension_;
    std::unique_ptr<char[]> buffer_;
};

// Writes puzzles 1 to n into the current directory and prints the summary
// unless quiet. Stops at the first failure, having printed its message, and
// returns its error number (1 when the system gave none); 0 on success.
int write_puzzle_files(PuzzleNumber n, const char* path, std::size_t header_length,
                       const LineEntry* table, std::size_t count, const char* data,
                       const RunSettings& settings);

}  // namespace cratewise
