// SPDX-License-Identifier: MIT
// The file system as the writer sees it: the three calls it makes for each
// puzzle's file. The tool writes through the platform's files in the
// current directory; tests write into memory instead, and can make any call
// fail, without touching the disk or the process's working directory.
//
// As with the platform's calls, one that fails returns -1 or false and
// leaves the error number in errno (0 when the system gave none).
#pragma once

#include <cstddef>

namespace cratewise {

class OutputFiles {
  public:
    virtual ~OutputFiles() = default;

    // Creates name, or truncates it when it is there, for writing. A handle
    // (>= 0), or -1 with errno set.
    virtual int create(const char* name) = 0;

    // Writes first then second in full into the file of handle. False with
    // errno set on failure.
    virtual bool write(int handle, const char* first, std::size_t first_length, const char* second,
                       std::size_t second_length) = 0;

    // Closes the file of handle; false with errno set when the close fails
    // (the bytes may then not have reached the file).
    virtual bool close(int handle) = 0;
};

// The platform's files, named relative to the current directory.
OutputFiles& platform_output_files();

}  // namespace cratewise
