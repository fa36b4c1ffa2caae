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

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Where reading an input without a known size begins.
constexpr std::size_t kFirstStreamBuffer = 64 * 1024;

bool reserve(InputText& text, std::uint64_t size) {
    if (size > std::numeric_limits<std::size_t>::max()) return false;
    void* grown = std::realloc(text.bytes.get(), static_cast<std::size_t>(size));
    if (!grown) return false;
    (void)text.bytes.release();
    text.bytes.reset(static_cast<char*>(grown));
    text.capacity = static_cast<std::size_t>(size);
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

}  // namespace

bool read_whole_input(const char* path, InputText& text, ReadFailure& failure) {
    platform::InputStatus input;
    if (!platform::query_input(path, input)) {
        return failed(failure, errno, std::string("stat(") + path + ")");
    }
    if (input.kind == platform::InputKind::directory) {
        // Some systems would open it and fail on the read, others fail the
        // open; either way it is reported as the read it cannot be.
        return failed(failure, EISDIR, call_text("fread(%s,%" PRIu64 ")", path, input.size));
    }
    const bool regular = input.kind == platform::InputKind::regular;
    text = InputText{};
    if (regular && input.size == 0) return true;

    const std::uint64_t first_size = regular ? input.size : kFirstStreamBuffer;
    if (!reserve(text, first_size)) return no_memory(failure, first_size);
    if (regular) platform::ask_for_huge_pages(text.bytes.get(), text.capacity);

    std::unique_ptr<std::FILE, FileCloser> file(platform::open_input(path));
    if (!file) return failed(failure, errno, std::string("fopen(") + path + ")");
    for (;;) {
        if (!platform::read_input(file.get(), text.bytes.get() + text.length,
                                  text.capacity - text.length, text.length)) {
            return failed(failure, errno, call_text("fread(%s,%" PRIu64 ")", path, text.capacity));
        }
        if (text.length < text.capacity) break;
        // The buffer is full, yet the input may go on: a stream, or a file
        // that grew after its size was taken. One byte more tells, without
        // growing the buffer of a file that was read whole.
        char next = 0;
        std::size_t got = 0;
        if (!platform::read_input(file.get(), &next, 1, got)) {
            return failed(failure, errno, call_text("fread(%s,%" PRIu64 ")", path, text.capacity));
        }
        if (got == 0) break;
        const std::uint64_t grown = std::uint64_t{text.capacity} * 2;
        if (!reserve(text, grown)) return no_memory(failure, grown);
        text.bytes.get()[text.length++] = next;
    }
    if (regular && text.length < input.size) {
        // The file shrank after its size was taken: the system gives no
        // error number, yet a cut copy must not be used.
        return failed(failure, 0, call_text("fread(%s,%" PRIu64 ")", path, input.size));
    }
    return true;
}

}  // namespace cratewise
