// SPDX-License-Identifier: MIT
#include "collection_split.h"

#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <memory>

#include "console.h"
#include "cratewise/collection.h"
#include "puzzle_writer.h"

namespace cratewise {

namespace {

int report_no_memory(std::uint64_t size) {
    return report_failed_call(ENOMEM, "malloc(%" PRIu64 ")", size);
}

}  // namespace

int split_collection(const char* path, const char* data, std::size_t length,
                     const RunSettings& settings, OutputFiles& files) {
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
    const WriteOutcome written =
        write_puzzle_files(*set, data, path, options, print_write_failure, files);
    if (written.files_begun && !settings.quiet) print_summary(path, set->size());
    if (written.status != 0) return written.status;
    // Files without their header are not a success a script may take for one.
    return set->header_search_failed() ? ENOMEM : 0;
}

}  // namespace cratewise
