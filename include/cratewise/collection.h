// SPDX-License-Identifier: MIT
// Cratewise as a C++ library: the C interface of <cratewise/cratewise.h>
// behind classes that own what they make, throw instead of returning a
// status and hand out ranges and strings. Every fact comes from the C calls;
// nothing here works anything out again.
//
//   std::string text = ...;  // the whole collection file, bytes as they are
//   const cratewise::Collection set(text);
//   for (std::size_t k = 0; k < set.size(); ++k) {
//       const cratewise::Puzzle puzzle = set[k];
//       for (const cratewise::ByteRange row : puzzle.lines(CRATEWISE_PART_MAP))
//           std::cout << text.substr(row.begin, row.size()) << "\n";
//       std::cout << puzzle.width() << " x " << puzzle.height() << "\n";
//       if (set.splits()) {
//           // What the tool writes, and under which name for "sets/levels.txt":
//           std::string file = puzzle.file_bytes();
//           std::string name = cratewise::puzzle_file_name("sets/levels.txt", "xsb", k + 1,
//                                                          set.size());
//       }
//   }
//
// A Collection refers to the text it was made from, which must outlive it
// unchanged: it holds positions in those bytes, not a copy of them, so that
// a set of several gigabytes is never in memory twice. It is therefore not
// made from a temporary string, which would be gone by the next statement:
// `Collection set(read_file(path))` does not compile. It does not change
// once made, so calls on it may run at the same time on different threads.
//
// Link with Cratewise::cratewise (the shared library) or
// Cratewise::cratewise_static (CMake), or with `pkg-config --libs cratewise`
// (for the static one, -l:libcratewise.a in place of its -lcratewise). The
// header needs C++20 or later: the CMake targets ask for it, and with
// pkg-config it is -std=c++20, which `pkg-config --variable=cxx_standard
// cratewise` names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cratewise/cratewise.h"

namespace cratewise {

// Bytes from begin up to, not including, end.
struct ByteRange {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t size() const { return end - begin; }
    bool empty() const { return begin == end; }
    friend bool operator==(const ByteRange&, const ByteRange&) = default;
};

// Thrown when memory runs out: a std::bad_alloc that also tells the size of
// the allocation that could not be had. That size may exceed what the
// platform can allocate at all (where size_t has 32 bits, the tables of a
// text of a few hundred megabytes), which is no less a lack of memory.
class OutOfMemory : public std::bad_alloc {
  public:
    explicit OutOfMemory(std::uint64_t requested_bytes) noexcept : bytes_(requested_bytes) {}
    std::uint64_t requested_bytes() const noexcept { return bytes_; }
    const char* what() const noexcept override { return "cratewise: out of memory"; }

  private:
    std::uint64_t bytes_;
};

// Thrown for the other statuses: a bad argument, a scan path that cannot be
// had.
class Error : public std::runtime_error {
  public:
    explicit Error(cratewise_status status)
        : std::runtime_error(cratewise_status_text(status)), status_(status) {}
    cratewise_status status() const noexcept { return status_; }

  private:
    cratewise_status status_;
};

namespace detail {
inline void check(cratewise_status status, std::uint64_t requested_bytes = 0) {
    if (status == CRATEWISE_ERROR_NO_MEMORY) throw OutOfMemory(requested_bytes);
    if (status != CRATEWISE_OK) throw Error(status);
}
// The answer of a call that copies into a caller's buffer, all of them in
// the same way: sized by a first call, then copied with room for the NUL.
template <class Call>
std::string copied(Call call) {
    std::size_t length = 0;
    const cratewise_status sized = call(nullptr, 0, &length);
    if (sized != CRATEWISE_ERROR_BUFFER_TOO_SMALL && sized != CRATEWISE_OK) check(sized);
    std::string answer(length + 1, '\0');
    check(call(answer.data(), answer.size(), &length));
    answer.resize(length);
    return answer;
}
}  // namespace detail

// How a Collection is made; see the cratewise_options_ calls.
class Options {
  public:
    Options() : options_(cratewise_options_new()) {
        if (!options_) throw OutOfMemory(0);
    }
    Options& scan_path(cratewise_scan_path path) {
        detail::check(cratewise_options_set_scan_path(options_.get(), path));
        return *this;
    }
    Options& keep_puzzles_without_header(bool keep) {
        detail::check(cratewise_options_set_keep_puzzles_without_header(options_.get(), keep));
        return *this;
    }
    Options& variant(cratewise_variant variant) {
        detail::check(cratewise_options_set_variant(options_.get(), variant));
        return *this;
    }
    const cratewise_options* get() const { return options_.get(); }

  private:
    struct Free {
        void operator()(cratewise_options* options) const { cratewise_options_free(options); }
    };
    std::unique_ptr<cratewise_options, Free> options_;
};

class Collection;

// A cell of a puzzle's grid, from (0, 0) at its top left.
struct Cell {
    std::size_t row = 0;
    std::size_t column = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// A level's identity (see cratewise_puzzle_identity).
struct Identity {
    std::uint64_t value = 0;
    bool as_it_stands = false;  // from the grid as it stands, not its inside
    // The 16 lower-case hexadecimal digits it is shown as.
    std::string hex() const {
        static constexpr char kDigits[] = "0123456789abcdef";
        std::string digits(16, '0');
        for (int i = 0; i < 16; ++i) digits[15 - i] = kDigits[(value >> (4 * i)) & 15];
        return digits;
    }
    friend bool operator==(const Identity&, const Identity&) = default;
};

// A key line of a puzzle: its key, the line without its line end, and the
// value it gives (see cratewise_puzzle_next_key).
struct KeyLine {
    cratewise_key key = CRATEWISE_KEY_TITLE;
    ByteRange line;
    ByteRange value;
    friend bool operator==(const KeyLine&, const KeyLine&) = default;
};

// One puzzle of a Collection, which it must not outlive.
class Puzzle {
  public:
    std::size_t index() const { return k_; }
    ByteRange range(cratewise_part part) const {
        return {cratewise_puzzle_begin(set_, k_, part), cratewise_puzzle_end(set_, k_, part)};
    }
    ByteRange whole() const { return range(CRATEWISE_PART_WHOLE); }
    ByteRange above_map() const { return range(CRATEWISE_PART_ABOVE_MAP); }
    ByteRange map() const { return range(CRATEWISE_PART_MAP); }
    ByteRange below_map() const { return range(CRATEWISE_PART_BELOW_MAP); }
    std::size_t line_count(cratewise_part part) const {
        return cratewise_puzzle_line_count(set_, k_, part);
    }
    // Each line of the part, with its line end or without it.
    std::vector<ByteRange> lines(cratewise_part part, bool with_ends = false) const {
        std::vector<ByteRange> lines;
        const ByteRange all = range(part);
        if (all.begin == SIZE_MAX) return lines;  // a puzzle past the end, or no part
        lines.reserve(line_count(part));
        for (std::size_t line = all.begin; line < all.end;) {
            const std::size_t next = cratewise_line_end(set_, line);
            lines.push_back({line, with_ends ? next : cratewise_line_body_end(set_, line)});
            line = next;
        }
        return lines;
    }
    std::size_t width() const { return cratewise_map_width(set_, k_); }
    std::size_t height() const { return cratewise_map_height(set_, k_); }
    std::size_t boxes() const { return cratewise_map_boxes(set_, k_); }
    std::size_t goals() const { return cratewise_map_goals(set_, k_); }
    std::size_t players() const { return cratewise_map_players(set_, k_); }
    bool is_hexoban() const { return cratewise_map_is_hexoban(set_, k_) == 1; }
    // Its key lines in order, and the value of the first of a key; the
    // title and the author (see cratewise_puzzle_title). Each is read from
    // the text when asked.
    std::vector<KeyLine> keys() const {
        std::vector<KeyLine> keys;
        cratewise_key key = CRATEWISE_KEY_TITLE;
        std::size_t value_begin = 0, value_end = 0;
        for (std::size_t at = whole().begin;;) {
            const std::size_t line =
                cratewise_puzzle_next_key(set_, k_, at, &key, &value_begin, &value_end);
            if (line == SIZE_MAX) return keys;
            keys.push_back(
                {key, {line, cratewise_line_body_end(set_, line)}, {value_begin, value_end}});
            at = value_end;
        }
    }
    std::optional<ByteRange> find_key(cratewise_key key) const {
        ByteRange value;
        if (cratewise_puzzle_find_key(set_, k_, key, &value.begin, &value.end) == SIZE_MAX) {
            return std::nullopt;
        }
        return value;
    }
    std::optional<ByteRange> title() const {
        ByteRange title;
        if (cratewise_puzzle_title(set_, k_, &title.begin, &title.end) != 1) return std::nullopt;
        return title;
    }
    std::optional<ByteRange> author() const {
        ByteRange author;
        if (cratewise_puzzle_author(set_, k_, &author.begin, &author.end) != 1) {
            return std::nullopt;
        }
        return author;
    }
    // Its variant, grid (height() rows of width() cells), player, problems
    // (cratewise_problem flags) and identity, each worked out when asked.
    cratewise_variant variant() const {
        return static_cast<cratewise_variant>(cratewise_puzzle_variant(set_, k_));
    }
    std::string grid() const {
        return detail::copied([this](char* buffer, std::size_t capacity, std::size_t* length) {
            return cratewise_puzzle_grid(set_, k_, buffer, capacity, length);
        });
    }
    std::optional<Cell> player() const {
        Cell cell;
        if (cratewise_puzzle_player(set_, k_, &cell.row, &cell.column) != 1) return std::nullopt;
        return cell;
    }
    std::uint32_t problems() const {
        std::uint32_t problems = 0;
        detail::check(cratewise_puzzle_problems(set_, k_, &problems));
        return problems;
    }
    std::string canonical() const {
        return detail::copied([this](char* buffer, std::size_t capacity, std::size_t* length) {
            return cratewise_puzzle_canonical(set_, k_, buffer, capacity, length);
        });
    }
    Identity identity() const {
        Identity identity;
        int as_it_stands = 0;
        detail::check(cratewise_puzzle_identity(set_, k_, &identity.value, &as_it_stands));
        identity.as_it_stands = as_it_stands != 0;
        return identity;
    }
    // The bytes of the file the tool writes for it: the header, then the
    // whole puzzle.
    std::string file_bytes() const {
        return detail::copied([this](char* buffer, std::size_t capacity, std::size_t* length) {
            return cratewise_puzzle_file_bytes(set_, k_, buffer, capacity, length);
        });
    }

  private:
    friend class Collection;
    Puzzle(const cratewise_collection* set, std::size_t k) : set_(set), k_(k) {}
    const cratewise_collection* set_;
    std::size_t k_;
};

class Collection {
  public:
    // Throws OutOfMemory when memory runs out, Error for a bad argument.
    Collection(const char* data, std::size_t length, const Options* options = nullptr) {
        cratewise_collection* made = nullptr;
        std::uint64_t requested = 0;
        const cratewise_status status = cratewise_collection_new(
            data, length, options ? options->get() : nullptr, &made, &requested);
        detail::check(status, requested);
        set_.reset(made);
    }
    explicit Collection(std::string_view text, const Options* options = nullptr)
        : Collection(text.data(), text.size(), options) {}
    // A string about to be destroyed would reach the string_view above by
    // its conversion and leave the Collection pointing at freed bytes. This
    // binds every rvalue of a std::string (any allocator, const or not, and
    // classes derived from one) with no conversion at all, so it wins over
    // that one, and refuses it. It is a template so that a string literal
    // or a const char*, which convert to a std::string as well as to a
    // string_view, still reach the string_view alone instead of becoming
    // ambiguous.
    template <class Allocator>
    explicit Collection(const std::basic_string<char, std::char_traits<char>, Allocator>&&,
                        const Options* = nullptr) = delete;

    std::size_t size() const { return cratewise_puzzle_count(set_.get()); }
    bool empty() const { return size() == 0; }
    Puzzle operator[](std::size_t k) const { return Puzzle(set_.get(), k); }
    bool splits() const { return cratewise_collection_splits(set_.get()) != 0; }
    ByteRange header() const { return {0, cratewise_collection_header_end(set_.get())}; }
    bool header_search_failed() const {
        return cratewise_collection_header_search_failed(set_.get()) != 0;
    }
    bool titles_touch_maps() const {
        return cratewise_collection_titles_touch_maps(set_.get()) != 0;
    }
    // XML or run-length rows for a text that does not split and is written
    // so; cratewise_format_text gives the words to show.
    cratewise_format format() const { return cratewise_collection_format(set_.get()); }
    const cratewise_collection* get() const { return set_.get(); }

  private:
    struct Free {
        void operator()(cratewise_collection* set) const { cratewise_collection_free(set); }
    };
    std::unique_ptr<cratewise_collection, Free> set_;
};

// The name of the file the tool writes for puzzle k of n (1 <= k <= n); see
// cratewise_puzzle_file_name. Throws Error when k is outside 1..n.
inline std::string puzzle_file_name(const std::string& input_name, const std::string& extension,
                                    std::uint64_t k, std::uint64_t n) {
    std::size_t length = 0;
    detail::check(cratewise_puzzle_file_name(input_name.c_str(), extension.c_str(), k, n, nullptr,
                                             0, &length) == CRATEWISE_ERROR_BUFFER_TOO_SMALL
                      ? CRATEWISE_OK
                      : CRATEWISE_ERROR_INVALID_ARGUMENT);
    std::string name(length, '\0');
    detail::check(cratewise_puzzle_file_name(input_name.c_str(), extension.c_str(), k, n,
                                             name.data(), length + 1, &length));
    return name;
}

// Whether the names of puzzles 1 to n of input_name with this extension
// can be written into a folder or a zip; see cratewise_extension_is_safe.
inline bool extension_is_safe(std::string_view input_name, std::string_view extension,
                              std::uint64_t n) {
    const std::string name(input_name);
    return cratewise_extension_is_safe(name.c_str(), extension.empty() ? "" : extension.data(),
                                       extension.size(), n) == 1;
}

// Thrown by join for a text that no joined set gives back: index() is its
// place among the texts given.
class CannotJoin : public Error {
  public:
    explicit CannotJoin(std::size_t index) : Error(CRATEWISE_ERROR_CANNOT_JOIN), index_(index) {}
    std::size_t index() const noexcept { return index_; }

  private:
    std::size_t index_;
};

// One set of the texts' puzzles, in order, that splits back into every
// text byte for byte; see cratewise_join. Throws CannotJoin, OutOfMemory,
// or Error for no text at all.
inline std::string join(const std::vector<std::string_view>& texts) {
    std::vector<const char*> data;
    std::vector<std::size_t> lengths;
    data.reserve(texts.size());
    lengths.reserve(texts.size());
    // Sized once by the bound cratewise_join gives, so that the texts are
    // joined and checked once; a bound past SIZE_MAX asks for no buffer
    // and gets the library's answer, out of memory.
    std::size_t capacity = 1;
    bool fits = true;
    for (const std::string_view text : texts) {
        data.push_back(text.data());
        lengths.push_back(text.size());
        const std::size_t more = text.size() + 4;
        fits = fits && more >= 4 && capacity <= SIZE_MAX - more;
        if (fits) capacity += more;
    }
    std::string joined(fits ? capacity : 0, '\0');
    std::size_t length = 0, refused = 0;
    const cratewise_status status =
        cratewise_join(data.data(), lengths.data(), texts.size(), fits ? joined.data() : nullptr,
                       joined.size(), &length, &refused);
    if (status == CRATEWISE_ERROR_CANNOT_JOIN) throw CannotJoin(refused);
    detail::check(status);
    joined.resize(length);
    return joined;
}

// CRATEWISE_VERSION_STRING of the library that was linked.
inline const char* version() { return cratewise_version(); }

}  // namespace cratewise
