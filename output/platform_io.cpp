/*
 * Holds two sets of the same file calls, and the _WIN32 test picks the one that is compiled. An
 * output file is created or emptied first, write_blocks then sends two byte ranges to its
 * descriptor in order, going on after a partial write, and the close comes last and can still
 * report a failure. The calls share no state but errno, which the write loops clear before each
 * attempt.
 */
#include "output/platform_io.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/uio.h>
#include <unistd.h>
#endif

namespace cratewise {

#ifdef _WIN32

void prepare_console() { _setmode(_fileno(stdout), _O_BINARY); }

void advise_sequential_use(void*, std::size_t) {}

bool query_file_size(const char* path, std::uint64_t& size) {
    struct _stat64 status;
    if (_stat64(path, &status) != 0) return false;
    size = static_cast<std::uint64_t>(status.st_size);
    return true;
}

int create_output_file(const char* path) {
    // _O_BINARY keeps _write from turning each LF into CR LF.
    return _open(path, _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
}

namespace {

bool write_all(int fd, const char* bytes, std::size_t length) {
    while (length > 0) {
        // _write takes an unsigned int count.
        const unsigned chunk = length > (1u << 30) ? (1u << 30) : static_cast<unsigned>(length);
        // Cleared so that a return of 0 does not leave an older error number behind.
        errno = 0;
        const int written = _write(fd, bytes, chunk);
        if (written <= 0) return false;
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

bool write_blocks(int fd, const char* first, std::size_t first_length, const char* second,
                  std::size_t second_length) {
    return write_all(fd, first, first_length) && write_all(fd, second, second_length);
}

bool close_output_file(int fd) { return _close(fd) == 0; }

#else

void prepare_console() {}

void advise_sequential_use(void* buffer, std::size_t size) {
#ifdef MADV_HUGEPAGE
    // Only whole large pages inside the buffer can be backed by them.
    constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(buffer);
    // Rounds the start up and the end down to 2 MiB: a 4 MiB buffer that begins at 3 MiB gives the
    // range from 4 to 6 MiB, one page. A small buffer can put last below first, so the two are
    // compared before they are subtracted.
    const std::uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t last = (begin + size) & ~(kLargePage - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)buffer;
    (void)size;
#endif
}

bool query_file_size(const char* path, std::uint64_t& size) {
    struct stat status;
    if (stat(path, &status) != 0) return false;
    size = static_cast<std::uint64_t>(status.st_size);
    return true;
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
        // Empty blocks are dropped here, since a writev with nothing to write returns 0, which
        // would count as a failure below.
        if (pending->iov_len == 0) {
            ++pending;
            --pending_count;
            continue;
        }
        errno = 0;
        const ssize_t written = writev(fd, pending, pending_count);
        // A signal came before any byte was taken, so the same blocks are tried again.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        auto done = static_cast<std::size_t>(written);
        // Passes the blocks taken whole, then moves into the next one: with lengths 10 and 20 and
        // 15 bytes written, done falls to 5 and the second block has 15 bytes left.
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

#endif

}  // namespace cratewise
