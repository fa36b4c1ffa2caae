// SPDX-License-Identifier: MIT
#include "file_names.h"

#include <cstring>

namespace cratewise {

// The base name is what follows the last "/", "\" or ":" (all three are
// separators on every platform, as a set may have been named on any of
// them); the stem is the base name up to its last ".".
std::string_view file_stem(std::string_view input_name) {
    const std::size_t separator = input_name.find_last_of("/\\:");
    const std::string_view base =
        separator == std::string_view::npos ? input_name : input_name.substr(separator + 1);
    const std::size_t dot = base.rfind('.');
    return dot == std::string_view::npos ? base : base.substr(0, dot);
}

namespace {

std::size_t digit_count(std::uint64_t v) {
    std::size_t digits = 1;
    while (v /= 10) ++digits;
    return digits;
}

// The name's length for any k of n: the number is zero-padded to n's digits.
std::size_t name_length(std::string_view stem, std::string_view extension, std::uint64_t n) {
    return stem.size() + 1 + digit_count(n) + 1 + extension.size();
}

// The longest name a file system or a zip takes for one file: NAME_MAX on
// POSIX systems, and Windows' limit of 255 UTF-16 units, which a name of at
// most 255 bytes never passes.
constexpr std::size_t kLongestSafeName = 255;

}  // namespace

std::string_view typed_extension(std::string_view extension) {
    if (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
    return extension;
}

std::size_t file_name_for(std::string_view input_name, std::string_view typed,
                          std::uint64_t k, std::uint64_t n, char* buffer, std::size_t capacity) {
    const std::string_view stem = file_stem(input_name);
    const std::string_view extension = typed_extension(typed);
    const std::size_t width = digit_count(n);
    const std::size_t length = name_length(stem, extension, n);
    if (capacity <= length) return length;
    // Digits written by hand: a formatted print for each of many thousand
    // files would cost more than the rest of the split.
    char* p = buffer;
    std::memcpy(p, stem.data(), stem.size());
    p += stem.size();
    *p++ = '_';
    std::uint64_t rest = k;
    for (std::size_t i = width; i > 0; --i, rest /= 10) {
        p[i - 1] = static_cast<char>('0' + rest % 10);
    }
    p += width;
    *p++ = '.';
    std::memcpy(p, extension.data(), extension.size());
    p[extension.size()] = '\0';
    return length;
}

// A "/" or "\" would put the file into a folder (on Windows and in a zip
// both are separators), and a NUL would cut the name short.
bool names_are_safe(std::string_view input_name, std::string_view typed, std::uint64_t n) {
    const std::string_view extension = typed_extension(typed);
    if (extension.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) {
        return false;
    }
    return name_length(file_stem(input_name), extension, n) <= kLongestSafeName;
}

}  // namespace cratewise
