// SPDX-License-Identifier: MIT
#include "collection_loader.h"

#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>

#include "console.h"
#include "cratewise/collection.h"
#include "memory.h"
#include "platform.h"
#include "puzzle_writer.h"

namespace cratewise {

namespace {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Where reading an input without a known size begins.
constexpr std::size_t kFirstStreamBuffer = 64 * 1024;

// The whole input in one buffer; capacity may exceed length.
struct LoadedText {
    std::unique_ptr<char, FreeDeleter> bytes;
    std::size_t capacity = 0;
    std::size_t length = 0;

    bool reserve(std::uint64_t size) {
        if (size > std::numeric_limits<std::size_t>::max()) return false;
        void* grown = std::realloc(bytes.get(), static_cast<std::size_t>(size));
        if (!grown) return false;
        bytes.release();
        bytes.reset(static_cast<char*>(grown));
        capacity = static_cast<std::size_t>(size);
        return true;
    }
};

// How a read ended: reached the end, or failed with an error number.
struct ReadEnd {
    bool failed = false;
    int error = 0;
    std::uint64_t asked = 0;  // buffer size when it failed, for the message
};

int report_no_memory(std::uint64_t size) {
    return report_failed_call(ENOMEM, "malloc(%" PRIu64 ")", size);
}

}  // namespace

int take_simd_setting(RunSettings& settings) {
    const char* setting = std::getenv("CRATEWISE_SIMD");
    if (!setting) return 0;
    const cratewise_status status = cratewise_scan_path_named(setting, &settings.scan_path);
    if (status == CRATEWISE_OK) return 0;
    print_simd_setting_refused(setting, status == CRATEWISE_ERROR_UNKNOWN_SCAN_PATH);
    return EINVAL;
}

int load_collection(const char* path, const RunSettings& settings) {
    platform::InputStatus input;
    if (!platform::query_input(path, input)) return report_failed_call(errno, "stat(%s)", path);
    if (input.kind == platform::InputKind::directory) {
        // Some systems would open it and fail on the read, others fail the
        // open; either way it is reported as the read it cannot be.
        return report_failed_call(EISDIR, "fread(%s,%" PRIu64 ")", path, input.size);
    }
    const bool regular = input.kind == platform::InputKind::regular;
    if (regular && input.size == 0) {
        print_zero_length_file(path);
        return 0;
    }

    LoadedText text;
    const std::uint64_t first_size = regular ? input.size : kFirstStreamBuffer;
    if (!text.reserve(first_size)) return report_no_memory(first_size);
    if (regular) platform::advise_sequential_use(text.bytes.get(), text.capacity);

    std::unique_ptr<std::FILE, FileCloser> file(platform::open_input(path));
    if (!file) return report_failed_call(errno, "fopen(%s)", path);
    ReadEnd end;
    for (;;) {
        if (!platform::read_input(file.get(), text.bytes.get() + text.length,
                                  text.capacity - text.length, text.length)) {
            end = {true, errno, text.capacity};
            break;
        }
        if (text.length < text.capacity) break;
        // The buffer is full, yet the input may go on: a stream, or a file
        // that grew after its size was taken. One byte more tells, without
        // growing the buffer of a file that was read whole.
        char next = 0;
        std::size_t got = 0;
        if (!platform::read_input(file.get(), &next, 1, got)) {
            end = {true, errno, text.capacity};
            break;
        }
        if (got == 0) break;
        const std::uint64_t grown = std::uint64_t{text.capacity} * 2;
        if (!text.reserve(grown)) return report_no_memory(grown);
        text.bytes.get()[text.length++] = next;
    }
    file.reset();

    if (end.failed) {
        return report_failed_call(end.error, "fread(%s,%" PRIu64 ")", path, end.asked);
    }
    if (regular && text.length < input.size) {
        // The file shrank after its size was taken: the system gives no
        // error number, yet a cut copy must not be split.
        report_failed_call(0, "fread(%s,%" PRIu64 ")", path, input.size);
        return 1;
    }
    if (text.length == 0) {
        print_zero_length_file(path);
        return 0;
    }
    return split_collection(path, text.bytes.get(), text.length, settings);
}

int split_collection(const char* path, const char* data, std::size_t length,
                     const RunSettings& settings) {
    std::unique_ptr<Collection> set;
    try {
        Options options;
        options.scan_path(settings.scan_path).keep_puzzles_without_header(true);
        set = std::make_unique<Collection>(data, length, &options);
    } catch (const OutOfMemory& failure) {
        return report_no_memory(failure.requested_bytes());
    }
    if (set->header_search_failed()) print_out_of_memory();
    // A level site's XML or run-length set holds no map the tool reads; it
    // must not pass for a text without puzzles, which a script takes as done.
    if (const cratewise_format format = set->format(); format != CRATEWISE_FORMAT_TEXT) {
        print_other_format(path, cratewise_format_text(format));
        return EINVAL;
    }
    if (set->empty()) {
        print_no_puzzles(path);
        return 0;
    }
    if (!set->splits()) {
        print_only_one_puzzle(path);
        return 0;
    }
    const WriterOptions options{settings.extension};
    const WriteOutcome written = write_puzzle_files(*set, data, path, options, print_write_failure);
    if (written.files_begun && !settings.quiet) print_summary(path, set->size());
    if (written.status != 0) return written.status;
    // Files without their header are not a success a script may take for one.
    return set->header_search_failed() ? ENOMEM : 0;
}

}  // namespace cratewise
