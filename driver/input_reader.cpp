// SPDX-License-Identifier: MIT
#include "input_reader.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <limits>

#include "memory.h"
#include "platform.h"

namespace cratewise {

namespace {

// Where reading an input without a known size begins.
constexpr std::size_t kFirstStreamBuffer = 64 * 1024;

// Makes text's buffer size bytes long, keeping the bytes it holds. A buffer
// of a regular file's size is read from end to end, so it is asked to be
// backed by huge pages.
bool resize_buffer(InputText& text, std::uint64_t size, bool regular) {
    if (size > std::numeric_limits<std::size_t>::max()) return false;
    void* grown = std::realloc(text.bytes.get(), static_cast<std::size_t>(size));
    if (!grown) return false;
    (void)text.bytes.release();
    text.bytes.reset(static_cast<char*>(grown));
    text.capacity = static_cast<std::size_t>(size);
    if (regular) platform::ask_for_huge_pages(text.bytes.get(), text.capacity);
    return true;
}

std::string call_text(const char* format, const char* path, std::uint64_t size) {
    const int needed = std::snprintf(nullptr, 0, format, path, size);
    std::string text(static_cast<std::size_t>(needed > 0 ? needed : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, format, path, size);
    return text;
}

bool failed(ReadFailure& failure, int error, std::string call) {
    failure = {error, std::move(call)};
    return false;
}

bool no_memory(ReadFailure& failure, std::uint64_t size) {
    return failed(failure, ENOMEM, "malloc(" + std::to_string(size) + ")");
}

bool read_failed(ReadFailure& failure, const char* path, std::uint64_t size) {
    return failed(failure, errno, call_text("fread(%s,%" PRIu64 ")", path, size));
}

class OpenInput {
  public:
    explicit OpenInput(const char* path) : fd_(platform::open_input(path)) {}
    OpenInput(const OpenInput&) = delete;
    OpenInput& operator=(const OpenInput&) = delete;
    ~OpenInput() {
        if (fd_ >= 0) platform::close_input(fd_);
    }
    int fd() const { return fd_; }

  private:
    int fd_;
};

// How room is made in the buffer: for one input, exactly its size (the
// buffer is then as large as the largest input read into it); for inputs
// that go one after another, room for more, so that each later one moves
// the bytes before it only now and then.
enum class Room { exact, ahead };

// The path could not be opened: examining it tells what the split has
// always said then (a name that cannot be examined, a folder), and the
// open's own failure otherwise. True for an empty file, which needs no
// reading.
bool unopened(const char* path, ReadFailure& failure) {
    const int open_error = errno;
    platform::InputStatus input;
    if (!platform::query_input(path, input)) {
        return failed(failure, errno, std::string("stat(") + path + ")");
    }
    if (input.kind == platform::InputKind::directory) {
        return failed(failure, EISDIR, call_text("fread(%s,%" PRIu64 ")", path, input.size));
    }
    if (input.kind == platform::InputKind::regular && input.size == 0) return true;
    return failed(failure, open_error, std::string("fopen(") + path + ")");
}

// Reads the input at path after text's bytes.
bool read_after(const char* path, InputText& text, Room room, ReadFailure& failure,
                bool* regular_file) {
    const OpenInput file(path);
    platform::InputStatus input;
    if (file.fd() < 0) {
        if (!unopened(path, failure)) return false;
        if (regular_file) *regular_file = true;
        return true;
    }
    if (!platform::query_open_input(file.fd(), input)) {
        return failed(failure, errno, std::string("stat(") + path + ")");
    }
    if (input.kind == platform::InputKind::directory) {
        // Some systems would fail on the read, others fail the open; either
        // way it is reported as the read it cannot be.
        return failed(failure, EISDIR, call_text("fread(%s,%" PRIu64 ")", path, input.size));
    }
    const bool regular = input.kind == platform::InputKind::regular;
    if (regular_file) *regular_file = regular;
    if (regular && input.size == 0) return true;

    // The bytes this input is expected to take, as far as is known: a
    // regular file's size, or a first piece of a stream; doubled each time
    // the input goes on past it. A failed read names it.
    std::uint64_t expected = regular ? input.size : kFirstStreamBuffer;
    const std::size_t start = text.length;
    const auto make_room = [&](std::uint64_t needed) {
        if (needed <= text.capacity) return true;
        std::uint64_t size = needed;
        if (room == Room::ahead && std::uint64_t{text.capacity} * 2 > size) {
            size = std::uint64_t{text.capacity} * 2;
        }
        if (resize_buffer(text, size, regular)) return true;
        return no_memory(failure, size);
    };
    if (expected > std::numeric_limits<std::uint64_t>::max() - start) {
        return no_memory(failure, expected);
    }
    if (!make_room(start + expected)) return false;
    for (;;) {
        const std::size_t free_room = text.capacity - text.length;
        if (free_room == 0) {
            // The buffer is full, yet the input may go on: a stream, or a
            // file that grew after its size was taken. One byte more tells,
            // without growing the buffer of a file that was read whole.
            char next = 0;
            std::size_t got = 0;
            if (!platform::read_input(file.fd(), &next, 1, got)) {
                return read_failed(failure, path, expected);
            }
            if (got == 0) break;
            expected *= 2;
            if (!make_room(std::uint64_t{text.capacity} * 2)) return false;
            text.bytes.get()[text.length++] = next;
            continue;
        }
        std::size_t got = 0;
        if (!platform::read_input(file.fd(), text.bytes.get() + text.length, free_room, got)) {
            return read_failed(failure, path, expected);
        }
        text.length += got;
        if (got == 0) break;
        // A regular file reads short only at its end: once it has given
        // its whole size, no further read is needed to know it is done.
        if (regular && got < free_room && text.length - start >= input.size) break;
    }
    if (regular && text.length - start < input.size) {
        // The file shrank after its size was taken: the system gives no
        // error number, yet a cut copy must not be used.
        return failed(failure, 0, call_text("fread(%s,%" PRIu64 ")", path, input.size));
    }
    return true;
}

}  // namespace

bool read_whole_input(const char* path, InputText& text, ReadFailure& failure, bool* regular) {
    text.length = 0;
    return read_after(path, text, Room::exact, failure, regular);
}

bool append_whole_input(const char* path, InputText& text, ReadFailure& failure) {
    return read_after(path, text, Room::ahead, failure, nullptr);
}

}  // namespace cratewise
