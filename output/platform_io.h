// The few file operations whose form differs between POSIX and Windows.
// Everything platform-specific in the program lives behind these calls.
#pragma once

#include <cstddef>
#include <cstdint>

namespace cratewise {

// Makes standard output pass "\n" through unchanged, so messages are the same
// bytes on every platform.
void prepare_console();

// Tells the system that a large buffer just allocated will be read and
// written from end to end, so it may back it with large pages: far fewer page
// faults for the input and the line table of a big collection.
void advise_sequential_use(void* buffer, std::size_t size);

// Size in bytes of the file at path; false with errno set when it cannot be had.
bool query_file_size(const char* path, std::uint64_t& size);

// Creates or truncates path for writing. Returns a descriptor, or -1 with errno set.
int create_output_file(const char* path);

// Writes first then second in full. On failure returns false with errno set;
// errno is 0 when the system stopped writing without giving a reason.
bool write_blocks(int fd, const char* first, std::size_t first_length, const char* second,
                  std::size_t second_length);

// Closes fd; false with errno set when the close fails.
bool close_output_file(int fd);

}  // namespace cratewise
