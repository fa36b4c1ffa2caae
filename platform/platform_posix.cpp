// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform.h"

namespace cratewise::platform {

std::vector<std::string> command_line_arguments(int argc, char** argv) {
    // With argc 0 there is no program name to skip: both ends are argv and the list is empty.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void prepare_console() {}

bool query_input(const char* path, InputStatus& status) {
    struct stat info;
    // On failure status keeps what the caller put in it.
    if (stat(path, &info) != 0) return false;
    status.size = static_cast<std::uint64_t>(info.st_size);
    status.kind = S_ISREG(info.st_mode)   ? InputKind::regular
                  : S_ISDIR(info.st_mode) ? InputKind::directory
                                          : InputKind::stream;
    return true;
}

std::FILE* open_input(const char* path) { return std::fopen(path, "rb"); }

bool read_input(std::FILE* file, char* buffer, std::size_t size, std::size_t& got) {
    // Cleared so that an older number is not taken for this read's error; if the stream then shows
    // an error without a number, EIO stands in. Bytes that came before a failure are still added
    // to got. Asked for 4096 bytes with 100 left, the call adds 100 and returns true.
    errno = 0;
    const std::size_t read = std::fread(buffer, 1, size, file);
    got += read;
    if (read == size || !std::ferror(file)) return true;
    if (errno == 0) errno = EIO;
    return false;
}

int create_output_file(const char* path) {
    // O_CLOEXEC closes the descriptor in programs started by exec, and the umask takes its bits
    // away from 0666.
    return open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

bool write_blocks(int fd, const char* first, std::size_t first_length, const char* second,
                  std::size_t second_length) {
    // One writev per file: both blocks reach the kernel in a single call
    // unless it takes them only in part, and then the rest follows.
    iovec blocks[2] = {{const_cast<char*>(first), first_length},
                       {const_cast<char*>(second), second_length}};
    iovec* pending = blocks;
    int pending_count = 2;
    while (pending_count > 0) {
        // Without this step two empty blocks would make writev return 0 and an empty file would be
        // reported as failed.
        if (pending->iov_len == 0) {
            ++pending;
            --pending_count;
            continue;
        }
        errno = 0;
        const ssize_t written = writev(fd, pending, pending_count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        auto done = static_cast<std::size_t>(written);
        // With lengths 10 and 20 and 12 bytes taken, the first block is passed and the next writev
        // starts 2 bytes into the second, with 18 left.
        while (pending_count > 0 && done >= pending->iov_len) {
            done -= pending->iov_len;
            ++pending;
            --pending_count;
        }
        if (pending_count > 0) {
            pending->iov_base = static_cast<char*>(pending->iov_base) + done;
            pending->iov_len -= done;
        }
    }
    return true;
}

bool close_output_file(int fd) { return close(fd) == 0; }

}  // namespace cratewise::platform
