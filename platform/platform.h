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
#include <cstdio>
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

// Opens path for binary reading. nullptr with errno set on failure.
std::FILE* open_input(const char* path);

// Reads up to size bytes into buffer and adds the count read to got. False
// with errno set when the read fails; true at the end of the input, which
// shows as fewer bytes than asked for.
bool read_input(std::FILE* file, char* buffer, std::size_t size, std::size_t& got);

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
