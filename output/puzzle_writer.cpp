#include "output/puzzle_writer.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <new>

#include "output/console.h"
#include "output/platform_io.h"

namespace cratewise {

int digit_count(PuzzleNumber v) {
    int digits = 1;
    while (v /= 10) ++digits;
    return digits;
}

namespace {

const char* base_name(const char* path) {
    const char* base = path;
    for (const char* p = path; *p; ++p) {
        if (*p == '/' || *p == '\\' || *p == ':') base = p + 1;
    }
    return base;
}

std::size_t stem_length(const char* base) {
    const char* last_dot = std::strrchr(base, '.');
    return last_dot ? static_cast<std::size_t>(last_dot - base) : std::strlen(base);
}

// A failed write ends the run with the call's error number, and never with
// 0: the system may stop writing without giving a reason.
int failure_status(int error) { return error != 0 ? error : 1; }

}  // namespace

PuzzleFileNames::PuzzleFileNames(const char* path, PuzzleNumber n, const char* extension)
    : width_(digit_count(n)), extension_(extension) {
    const char* base = base_name(path);
    stem_length_ = stem_length(base);
    // Stem, digits and extension, plus the underscore, the dot and the terminator.
    size_ = stem_length_ + static_cast<std::size_t>(width_) + std::strlen(extension) + 3;
    buffer_.reset(new (std::nothrow) char[size_]);
    if (buffer_) std::memcpy(buffer_.get(), base, stem_length_);
}

const char* PuzzleFileNames::name_for(PuzzleNumber k) {
    std::snprintf(buffer_.get() + stem_length_, size_ - stem_length_, "_%0*" PRId64 ".%s", width_,
                  static_cast<std::int64_t>(k), extension_);
    return buffer_.get();
}

int write_puzzle_files(PuzzleNumber n, const char* path, std::size_t header_length,
                       const LineEntry* table, std::size_t count, const char* data,
                       const RunSettings& settings) {
    PuzzleFileNames names(path, n, settings.extension);
    if (!names.allocated()) {
        errno = ENOMEM;
        return report_failed_call("malloc(%" PRIu64 ")",
                                  static_cast<std::uint64_t>(names.buffer_size()));
    }

    const char* header = data + table[0].start;
    int status = 0;
    std::size_t p = 0;
    for (PuzzleNumber k = 1; p < count && status == 0; ++k) {
        while (p < count && table[p].puzzle == 0) ++p;
        if (p == count) break;
        const char* name = names.name_for(k);

        const int fd = create_output_file(name);
        if (fd < 0) {
            status = failure_status(report_failed_call("fopen(\"%s\",\"wb\")", name));
            continue;
        }
        const std::size_t group_start = table[p].start;
        while (p < count && table[p].puzzle == k) ++p;
        const std::size_t group_length = table[p].start - group_start;
        if (!write_blocks(fd, header, header_length, data + group_start, group_length)) {
            status = failure_status(report_failed_call("fwrite(%s)", name));
        }
        // Bytes are only safely on disk once the close succeeds.
        errno = 0;
        if (!close_output_file(fd) && status == 0) {
            status = failure_status(report_failed_call("fclose(%s)", name));
        }
    }

    if (!settings.quiet) {
        std::printf("%s: %s %" PRId64 " puzzles.\n", kProgramName, path,
                    static_cast<std::int64_t>(n));
    }
    return status;
}

}  // namespace cratewise
