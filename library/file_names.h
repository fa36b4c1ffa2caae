// SPDX-License-Identifier: MIT
// The names of the files the tool writes, one rule for every caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace cratewise {

// The stem of the files of the collection called input_name.
std::string_view file_stem(std::string_view input_name);

// The extension as a person typed it, ".hsb" or "hsb", taken as the name
// ends: exactly one leading "." dropped, so that "..hsb" keeps ".hsb".
std::string_view typed_extension(std::string_view extension);

// The name of puzzle k's file of n (1 <= k <= n), with the extension as
// typed: returns its length (without a terminator), and writes the name and
// a terminating NUL only when capacity is larger than that.
std::size_t file_name_for(std::string_view input_name, std::string_view extension,
                          std::uint64_t k, std::uint64_t n, char* buffer, std::size_t capacity);

// True when the names of puzzles 1 to n (n >= 1) with this extension, as
// typed, can be written into a folder or a zip as they are.
bool names_are_safe(std::string_view input_name, std::string_view extension, std::uint64_t n);

}  // namespace cratewise
