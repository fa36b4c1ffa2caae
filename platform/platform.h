// SPDX-License-Identifier: MIT
// The operating system's calls, as the rest of the program uses them. Each
// platform has its own file: platform_posix.cpp and platform_windows.cpp.
//
// Names are UTF-8 bytes throughout the program; on POSIX they go to the
// system unchanged, on Windows they are turned into the UTF-16 names the
// file system keeps, so any name it allows can be read and written.
//
// A call that fails returns false, nullptr or -1 and leaves the platform's
// error number in errno for the caller to report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace cratewise::platform {

// The program's arguments after its own name, as UTF-8. On Windows they are
// read from the wide command line, so names outside the ANSI code page
// survive; elsewhere they are argv[1..] as they are.
std::vector<std::string> command_line_arguments(int argc, char** argv);

// Makes standard output pass "\n" and every other byte through unchanged, so
// the messages are the same bytes on every platform.
void prepare_console();

enum class InputKind {
    regular,    // its size is known beforehand
    directory,  // cannot be read as text
    stream,     // a pipe, FIFO, socket or device: its length shows only by reading it to its end
};

struct InputStatus {
    InputKind kind = InputKind::stream;
    std::uint64_t size = 0;  // as the file system reports it; 0 for most streams
};

// What path names, following symbolic links. False with errno set when the
// name cannot be examined.
bool query_input(const char* path, InputStatus& status);

// Opens path for binary reading. A descriptor, or -1 with errno set.
int open_input(const char* path);

// What the open descriptor fd reads: the file it was opened on, examined
// without looking its name up again. False with errno set on failure.
bool query_open_input(int fd, InputStatus& status);

// One read of up to size bytes from fd into buffer, adding the count read
// to got (0 at the end of the input). False with errno set when the read
// fails; a read the system broke off before it read anything is resumed.
bool read_input(int fd, char* buffer, std::size_t size, std::size_t& got);

// Reads up to size bytes of fd from offset at into buffer, resuming after
// a part, and adds the count read to got: fewer than size only at the end
// of the file. False with errno set when a read fails.
bool read_input_at(int fd, std::uint64_t at, char* buffer, std::size_t size, std::size_t& got);

// Closes an input opened by open_input. Nothing was written to it, so
// there is nothing a failure could have lost.
void close_input(int fd);

// How many processors this process may run on: those of its affinity mask
// where the system has one (a run under taskset -c 2 has one), else every
// processor online; at least 1.
unsigned usable_processors();

// The descriptor of standard output, on every platform.
constexpr int kStandardOutput = 1;

// Creates or truncates path for writing. A descriptor, or -1 with errno set.
int create_output_file(const char* path);

// Writes first then second in full, resuming after the system takes only
// part of them. False with errno set on failure; errno is 0 when the system
// stopped writing without giving a reason.
bool write_blocks(int fd, const char* first, std::size_t first_length, const char* second,
                  std::size_t second_length);

// Closes fd; false with errno set when the close fails (the bytes may then
// not have reached the file).
bool close_output_file(int fd);

}  // namespace cratewise::platform
