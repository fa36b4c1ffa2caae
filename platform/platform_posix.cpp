// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>

#include "platform.h"

namespace cratewise::platform {

// Answers the platform layer's questions with POSIX calls: arguments, input files, processor count
// and output files. The descriptors are plain ints owned by the caller, who gets one from an open
// or create call, hands it to the query, read or write calls and ends it with the matching close.
// No state is kept here between calls; read_input moves the descriptor's own position, while
// read_input_at leaves it alone.
std::vector<std::string> command_line_arguments(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void prepare_console() {}

namespace {

// Shared by the path and descriptor queries so that both classify alike. Pipes, terminals and
// devices fall through to stream, where the size is no guide to how much can be read.
void describe(const struct stat& info, InputStatus& status) {
    status.size = static_cast<std::uint64_t>(info.st_size);
    status.kind = S_ISREG(info.st_mode)   ? InputKind::regular
                  : S_ISDIR(info.st_mode) ? InputKind::directory
                                          : InputKind::stream;
}

}  // namespace

bool query_input(const char* path, InputStatus& status) {
    struct stat info;
    if (stat(path, &info) != 0) return false;
    describe(info, status);
    return true;
}

// Opening a directory read-only succeeds here, so success does not prove that the input can be
// read.
int open_input(const char* path) { return open(path, O_RDONLY | O_CLOEXEC); }

bool query_open_input(int fd, InputStatus& status) {
    struct stat info;
    if (fstat(fd, &info) != 0) return false;
    describe(info, status);
    return true;
}

bool read_input(int fd, char* buffer, std::size_t size, std::size_t& got) {
    // Larger reads than SSIZE_MAX are not defined; Linux takes at most about
    // 2 GiB a call anyway and says so by reading less.
    const std::size_t asked = std::min<std::size_t>(size, SSIZE_MAX);
    // One successful read ends the loop, even a short one. At the end of input the result is true
    // with got unchanged; got is added to, never reset.
    for (;;) {
        const ssize_t read_now = read(fd, buffer, asked);
        if (read_now >= 0) {
            got += static_cast<std::size_t>(read_now);
            return true;
        }
        if (errno != EINTR) return false;
    }
}

bool read_input_at(int fd, std::uint64_t at, char* buffer, std::size_t size, std::size_t& got) {
    while (size > 0) {
        const std::size_t asked = std::min<std::size_t>(size, SSIZE_MAX);
        const ssize_t read_now = pread(fd, buffer, asked, static_cast<off_t>(at));
        if (read_now < 0 && errno == EINTR) continue;
        if (read_now < 0) return false;
        // End of file before size bytes is no failure: the caller sees it by got having grown by
        // less than size.
        if (read_now == 0) return true;
        const auto count = static_cast<std::size_t>(read_now);
        got += count;
        buffer += count;
        size -= count;
        at += count;
    }
    return true;
}

void close_input(int fd) { close(fd); }

unsigned usable_processors() {
#ifdef __linux__
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // Counts the processors this process may run on, which can be fewer than are online; if the
    // call fails, the online count below serves.
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        const int count = CPU_COUNT(&allowed);
        if (count > 0) return static_cast<unsigned>(count);
    }
#endif
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<unsigned>(online) : 1u;
}

int create_output_file(const char* path) {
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
        // Empty blocks are dropped first, so two empty blocks succeed without a system call.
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
        // With blocks of 5 and 10 bytes and 8 written, the first is dropped, done becomes 3, and
        // the second goes on from byte 3 with 7 left.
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

// The result matters: some file systems report a failed write only at close.
bool close_output_file(int fd) { return close(fd) == 0; }

}  // namespace cratewise::platform
