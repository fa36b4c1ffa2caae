// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cerrno>

#include "platform.h"

namespace cratewise::platform {

namespace {

// Measures first, then converts into a string of that size. The length of -1 makes both calls
// count the terminator: "ab" gives 3 units, and pop_back leaves 2. An empty text and a failed
// conversion both give an empty string.
std::wstring wide(const char* utf8) {
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    if (units <= 0) return {};
    std::wstring text(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, text.data(), units);
    text.pop_back();  // the terminator, which wstring keeps on its own
    return text;
}

// The reverse of wide, in the same two passes. CP_UTF8 requires the last two arguments to be null.
std::string utf8(const wchar_t* text) {
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return {};
    std::string result(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), bytes, nullptr, nullptr);
    result.pop_back();
    return result;
}

}  // namespace

std::vector<std::string> command_line_arguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide_argv = CommandLineToArgvW(GetCommandLineW(), &count);
    // If the wide command line cannot be split, the narrow arguments are used as they are.
    if (!wide_argv) return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(utf8(wide_argv[i]));
    // One block holds the array and its strings, so it is freed once, after the last of them has
    // been copied.
    LocalFree(wide_argv);
    return arguments;
}

void prepare_console() {
    // Bytes go out as they are: a text mode would make every LF a CR LF,
    // in the files' names and lines the output repeats and in the messages.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // Names in messages are UTF-8; a console then shows them as they are.
    SetConsoleOutputCP(CP_UTF8);
}

namespace {

void describe(const struct _stat64& info, InputStatus& status) {
    status.size = static_cast<std::uint64_t>(info.st_size);
    status.kind = (info.st_mode & _S_IFMT) == _S_IFREG   ? InputKind::regular
                  : (info.st_mode & _S_IFMT) == _S_IFDIR ? InputKind::directory
                                                         : InputKind::stream;
}

// _read takes an unsigned int count.
constexpr std::size_t kLargestRead = std::size_t{1} << 30;

}  // namespace

bool query_input(const char* path, InputStatus& status) {
    struct _stat64 info;
    if (_wstat64(wide(path).c_str(), &info) != 0) return false;
    describe(info, status);
    return true;
}

int open_input(const char* path) {
    // A folder cannot be opened here (EACCES); the caller examines the name
    // then, and says what it is.
    return _wopen(wide(path).c_str(), _O_RDONLY | _O_BINARY);
}

bool query_open_input(int fd, InputStatus& status) {
    struct _stat64 info;
    if (_fstat64(fd, &info) != 0) return false;
    describe(info, status);
    return true;
}

bool read_input(int fd, char* buffer, std::size_t size, std::size_t& got) {
    const unsigned asked = static_cast<unsigned>(size < kLargestRead ? size : kLargestRead);
    const int read_now = _read(fd, buffer, asked);
    if (read_now < 0) return false;
    got += static_cast<std::size_t>(read_now);
    return true;
}

bool read_input_at(int fd, std::uint64_t at, char* buffer, std::size_t size, std::size_t& got) {
    if (_lseeki64(fd, static_cast<__int64>(at), SEEK_SET) < 0) return false;
    while (size > 0) {
        std::size_t read_now = 0;
        if (!read_input(fd, buffer, size, read_now)) return false;
        if (read_now == 0) return true;
        got += read_now;
        buffer += read_now;
        size -= read_now;
    }
    return true;
}

void close_input(int fd) { _close(fd); }

unsigned usable_processors() {
    DWORD_PTR process = 0, system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
        unsigned count = 0;
        for (; process != 0; process &= process - 1) ++count;
        return count;
    }
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors > 0 ? static_cast<unsigned>(info.dwNumberOfProcessors) : 1u;
}

int create_output_file(const char* path) {
    // Without _O_BINARY each LF of a puzzle would be written as CR LF.
    return _wopen(wide(path).c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY,
                  _S_IREAD | _S_IWRITE);
}

namespace {

// Goes on until the whole length is taken, as _write may take less than asked. A 3 GiB block needs
// at least three calls, each of at most 1 GiB, a count that also fits the int returned.
bool write_all(int fd, const char* bytes, std::size_t length) {
    while (length > 0) {
        // _write takes an unsigned int count.
        const unsigned chunk = length > (1u << 30) ? (1u << 30) : static_cast<unsigned>(length);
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
    // The second block is not begun when the first fails, so errno still tells of the first.
    return write_all(fd, first, first_length) && write_all(fd, second, second_length);
}

bool close_output_file(int fd) { return _close(fd) == 0; }

}  // namespace cratewise::platform
