// SPDX-License-Identifier: MIT
// Loaded into the tool with LD_PRELOAD by the end-to-end tests, to make the
// calls that cannot be made to fail from outside fail on cue:
//   CRATEWISE_FAIL_CLOSE=NAME     closing the file opened as NAME fails with EIO
//   CRATEWISE_FAIL_NEW_SIZE=N     the first nothrow new[] of exactly N bytes fails
//   CRATEWISE_STAT_SIZE=N         stat and fstat report a regular file as N bytes
//                                 long, as if it grew or shrank after its size
//                                 was taken
//   CRATEWISE_WRITE_CHUNK=N       each writev takes at most N bytes, as a system
//                                 under pressure may
//   CRATEWISE_FAIL_ALLOCATION=N   the Nth call of malloc, calloc or realloc of
//                                 the run fails with ENOMEM, and says so on
//                                 stderr
// The tool's file calls are those of large files (open64, stat64 and fstat64
// where off_t would have 32 bits), so both names are taken.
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

int remember_fd_to_fail(int fd, const char* path) {
    const char* name = std::getenv("CRATEWISE_FAIL_CLOSE");
    if (fd >= 0 && name && std::strcmp(name, path) == 0) fd_to_fail = fd;
    return fd;
}

mode_t mode_argument(int flags, va_list arguments) {
    return flags & O_CREAT ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

}  // namespace

// open and open64 are caught alike, each passing on to its own real call.
#define CRATEWISE_CATCH_OPEN(symbol)                                           \
    extern "C" int symbol(const char* path, int flags, ...) {                  \
        va_list arguments;                                                     \
        va_start(arguments, flags);                                            \
        const mode_t mode = mode_argument(flags, arguments);                   \
        va_end(arguments);                                                     \
        static auto real_open = next<int (*)(const char*, int, ...)>(#symbol); \
        return remember_fd_to_fail(real_open(path, flags, mode), path);        \
    }
CRATEWISE_CATCH_OPEN(open)
CRATEWISE_CATCH_OPEN(open64)
#undef CRATEWISE_CATCH_OPEN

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

namespace {

template <typename Status>
int stat_as_told(int result, Status* status) {
    const char* size = std::getenv("CRATEWISE_STAT_SIZE");
    if (result == 0 && size && S_ISREG(status->st_mode)) {
        status->st_size = static_cast<decltype(status->st_size)>(std::strtoll(size, nullptr, 10));
    }
    return result;
}

}  // namespace

extern "C" int stat(const char* path, struct stat* status) {
    static auto real_stat = next<int (*)(const char*, struct stat*)>("stat");
    return stat_as_told(real_stat(path, status), status);
}

extern "C" int stat64(const char* path, struct stat64* status) {
    static auto real_stat = next<int (*)(const char*, struct stat64*)>("stat64");
    return stat_as_told(real_stat(path, status), status);
}

// The tool examines a file it has opened through its descriptor.
extern "C" int fstat(int fd, struct stat* status) {
    static auto real_fstat = next<int (*)(int, struct stat*)>("fstat");
    return stat_as_told(real_fstat(fd, status), status);
}

extern "C" int fstat64(int fd, struct stat64* status) {
    static auto real_fstat = next<int (*)(int, struct stat64*)>("fstat64");
    return stat_as_told(real_fstat(fd, status), status);
}

// glibc's own allocator under its exported names, so that the calls below
// need no dlsym, which itself allocates.
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_calloc(std::size_t count, std::size_t size);
extern "C" void* __libc_realloc(void* p, std::size_t size);

namespace {

// True for the call that is to fail. Calls are counted from the first that
// finds the variable set: the C library allocates before the environment
// can be read.
bool allocation_fails() {
    const char* n = std::getenv("CRATEWISE_FAIL_ALLOCATION");
    if (!n) return false;
    static unsigned long long calls = 0;
    if (++calls != std::strtoull(n, nullptr, 10)) return false;
    // Said on stderr, without allocating, so that a test knows the run got
    // this far.
    static const char said[] = "fault: this allocation failed\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, said, sizeof said - 1);
    errno = ENOMEM;
    return true;
}

}  // namespace

extern "C" void* malloc(std::size_t size) {
    return allocation_fails() ? nullptr : __libc_malloc(size);
}

extern "C" void* calloc(std::size_t count, std::size_t size) {
    return allocation_fails() ? nullptr : __libc_calloc(count, size);
}

extern "C" void* realloc(void* p, std::size_t size) {
    return allocation_fails() ? nullptr : __libc_realloc(p, size);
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
