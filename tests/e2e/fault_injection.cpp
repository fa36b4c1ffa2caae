// SPDX-License-Identifier: MIT
// Loaded into the tool with LD_PRELOAD by the end-to-end tests, to make the
// calls that cannot be made to fail from outside fail on cue:
//   CRATEWISE_FAIL_CLOSE=NAME     closing the file opened as NAME fails with EIO
//   CRATEWISE_FAIL_NEW_SIZE=N     the first nothrow new[] of exactly N bytes fails
//   CRATEWISE_STAT_SIZE=N         stat reports a regular file as N bytes long, as if
//                                 it grew after its size was taken
//   CRATEWISE_WRITE_CHUNK=N       each writev takes at most N bytes, as a system
//                                 under pressure may
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

int fd_to_fail = -1;
bool new_failed = false;

template <typename Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if (flags & O_CREAT) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, int));
        va_end(arguments);
    }
    static auto real_open = next<int (*)(const char*, int, ...)>("open");
    const int fd = real_open(path, flags, mode);
    const char* name = std::getenv("CRATEWISE_FAIL_CLOSE");
    if (fd >= 0 && name && std::strcmp(name, path) == 0) fd_to_fail = fd;
    return fd;
}

extern "C" int close(int fd) {
    static auto real_close = next<int (*)(int)>("close");
    const int result = real_close(fd);
    if (fd >= 0 && fd == fd_to_fail) {
        fd_to_fail = -1;
        errno = EIO;
        return -1;
    }
    return result;
}

extern "C" int stat(const char* path, struct stat* status) {
    static auto real_stat = next<int (*)(const char*, struct stat*)>("stat");
    const int result = real_stat(path, status);
    const char* size = std::getenv("CRATEWISE_STAT_SIZE");
    if (result == 0 && size && S_ISREG(status->st_mode)) {
        status->st_size = static_cast<off_t>(std::strtoll(size, nullptr, 10));
    }
    return result;
}

extern "C" ssize_t writev(int fd, const iovec* blocks, int count) {
    static auto real_writev = next<ssize_t (*)(int, const iovec*, int)>("writev");
    const char* chunk = std::getenv("CRATEWISE_WRITE_CHUNK");
    if (!chunk) return real_writev(fd, blocks, count);
    // The first block, cut to the chunk: the caller must resume with the rest.
    std::size_t limit = std::strtoull(chunk, nullptr, 10);
    for (int i = 0; i < count; ++i) {
        if (blocks[i].iov_len == 0) continue;
        return write(fd, blocks[i].iov_base, std::min(limit, blocks[i].iov_len));
    }
    return 0;
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    const char* fail_size = std::getenv("CRATEWISE_FAIL_NEW_SIZE");
    if (!new_failed && fail_size && std::strtoull(fail_size, nullptr, 10) == size) {
        new_failed = true;
        return nullptr;
    }
    return std::malloc(size ? size : 1);
}

void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
