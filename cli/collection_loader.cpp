#include "cli/collection_loader.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>

#include "analysis/collection_analysis.h"
#include "analysis/line_table.h"
#include "output/console.h"
#include "output/platform_io.h"
#include "output/puzzle_writer.h"

namespace cratewise {

namespace {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

int load_collection(const char* path, const RunSettings& settings) {
    std::uint64_t size = 0;
    if (!query_file_size(path, size)) return report_failed_call("stat(%s)", path);
    if (size == 0) {
        std::printf("%s: zero-length file (%s)\n", kProgramName, path);
        return 0;
    }
    std::unique_ptr<char, FreeDeleter> buffer;
    errno = ENOMEM;  // for a size this platform cannot even ask for
    if (size <= std::numeric_limits<std::size_t>::max()) {
        buffer.reset(static_cast<char*>(std::malloc(static_cast<std::size_t>(size))));
    }
    if (!buffer) return report_failed_call("malloc(%" PRIu64 ")", size);
    const auto length = static_cast<std::size_t>(size);
    advise_sequential_use(buffer.get(), length);

    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "rb"));
    if (!file) return report_failed_call("fopen(%s)", path);
    // A stale error number must not be reported for a short read that the
    // system gives no reason for (the file shrank after its size was taken).
    errno = 0;
    const std::size_t read = std::fread(buffer.get(), 1, length, file.get());
    const int read_error = errno;
    file.reset();
    if (read < length) {
        errno = read_error;  // the one of the read, not of the close
        const int error = report_failed_call("fread(%s,%" PRIu64 ")", path, size);
        // A failed read is never a success, even when no error number was set.
        return error != 0 ? error : 1;
    }
    return split_collection(path, buffer.get(), length, settings);
}

int split_collection(const char* path, const char* data, std::size_t length,
                     const RunSettings& settings) {
    const std::size_t count = count_lines(data, length);
    const std::size_t table_bytes = (count + 1) * sizeof(LineEntry);
    errno = 0;
    std::unique_ptr<LineEntry, FreeDeleter> table_memory(
        static_cast<LineEntry*>(std::malloc(table_bytes)));
    if (!table_memory) {
        if (errno == 0) errno = ENOMEM;
        return report_failed_call("malloc(%" PRIu64 ")", static_cast<std::uint64_t>(table_bytes));
    }
    advise_sequential_use(table_memory.get(), table_bytes);
    LineEntry* table = table_memory.get();
    const TableAnalysis analysis = analyse_table(table, count, data, length);
    const PuzzleNumber n = analysis.puzzles;
    if (n == 0) {
        std::printf("%s: No puzzles found in '%s'.\n", kProgramName, path);
        return 0;
    }
    if (n == 1) {
        std::printf("%s: Only one puzzle found in '%s'.\n", kProgramName, path);
        return 0;
    }
    return write_puzzle_files(n, path, analysis.header_length, table, count, data, settings);
}

}  // namespace cratewise
