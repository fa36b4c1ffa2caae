// Writes a large, realistic, reproducible collection to standard output:
// a set header, then puzzles with a title, sometimes author and comment
// lines, a blank line, a 6 to 20 row map and notes, one blank line between
// puzzles.
//
//   gen PUZZLES [--crlf] [--seed N] [--notes-bytes N] [--summary FILE]
//
// --notes-bytes gives each puzzle a solution line of about that many bytes,
// for inputs of many gigabytes without millions of files. --summary writes
// what a correct split must produce: the header's size, the bytes of all
// groups, and the offset and size of the middle puzzle's group.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace {

struct Options {
    std::uint64_t puzzles = 0;
    bool crlf = false;
    std::uint64_t seed = 1;
    std::uint64_t notes_bytes = 0;
    const char* summary = nullptr;
};

Options parse(int argc, char** argv) {
    Options options;
    if (argc < 2) {
        std::fprintf(stderr, "usage: gen PUZZLES [--crlf] [--seed N] [--notes-bytes N] [--summary FILE]\n");
        std::exit(2);
    }
    options.puzzles = std::strtoull(argv[1], nullptr, 10);
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool has_value = i + 1 < argc;
        if (arg == "--crlf") {
            options.crlf = true;
        } else if (arg == "--seed" && has_value) {
            options.seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--notes-bytes" && has_value) {
            options.notes_bytes = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--summary" && has_value) {
            options.summary = argv[++i];
        } else {
            std::fprintf(stderr, "gen: unknown argument %s\n", argv[i]);
            std::exit(2);
        }
    }
    return options;
}

class Writer {
  public:
    explicit Writer(bool crlf) : eol_(crlf ? "\r\n" : "\n") {}
    ~Writer() { flush(); }

    void line(const std::string& text) {
        buffer_ += text;
        buffer_ += eol_;
        written_ += text.size() + eol_.size();
        if (buffer_.size() > (1u << 20)) flush();
    }
    std::uint64_t written() const { return written_; }

  private:
    void flush() {
        std::fwrite(buffer_.data(), 1, buffer_.size(), stdout);
        buffer_.clear();
    }
    std::string eol_;
    std::string buffer_;
    std::uint64_t written_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    // Raw engine output only: distributions differ between standard libraries.
    std::mt19937_64 random(options.seed);
    auto below = [&](std::uint64_t n) { return random() % n; };

    Writer out(options.crlf);
    out.line("Generated Collection");
    out.line("Made by bench/gen with seed " + std::to_string(options.seed));
    out.line("Author: Nobody in particular");
    out.line("");
    const std::uint64_t header_bytes = out.written();

    const std::uint64_t middle = (options.puzzles + 1) / 2;
    std::uint64_t grouped = 0, middle_begin = 0, middle_size = 0;
    const char* const interior = "  ..$$*@+     ";
    for (std::uint64_t k = 1; k <= options.puzzles; ++k) {
        if (k > 1) out.line("");
        const std::uint64_t begin = out.written();
        out.line("; " + std::to_string(k) + " Generated puzzle");
        if (below(3) == 0) out.line("Author: Gen Erator");
        if (below(4) == 0) out.line("Comment: made for timing, not for solving");
        out.line("");
        const std::uint64_t rows = 6 + below(15), width = 6 + below(15);
        out.line(std::string(width, '#'));
        for (std::uint64_t r = 2; r < rows; ++r) {
            std::string row(width, '#');
            for (std::uint64_t c = 1; c + 1 < width; ++c) row[c] = interior[below(std::strlen(interior))];
            out.line(row);
        }
        out.line(std::string(width, '#'));
        std::string solution = "Solution: ";
        const std::uint64_t moves = options.notes_bytes ? options.notes_bytes : 20 + below(60);
        for (std::uint64_t m = 0; m < moves; ++m) solution += "lurdLURD"[below(8)];
        out.line(solution);
        if (below(2) == 0) out.line("Date: 2026-12-22");
        const std::uint64_t size = out.written() - begin;
        grouped += size;
        if (k == middle) middle_begin = begin, middle_size = size;
    }
    if (options.summary) {
        std::FILE* summary = std::fopen(options.summary, "w");
        if (!summary) return 1;
        std::fprintf(summary,
                     "puzzles=%" PRIu64 "\nheader_bytes=%" PRIu64 "\ngrouped_bytes=%" PRIu64
                     "\nmiddle=%" PRIu64 "\nmiddle_begin=%" PRIu64 "\nmiddle_size=%" PRIu64 "\n",
                     options.puzzles, header_bytes, grouped, middle, middle_begin, middle_size);
        std::fclose(summary);
    }
    return 0;
}
