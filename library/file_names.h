// SPDX-License-Identifier: MIT
// The names of the files the tool writes, one rule for every caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace cratewise {

// The stem of the files of the collection called input_name.
std::string_view file_stem(std::string_view input_name);

// The name of puzzle k's file of n (1 <= k <= n): returns its length
// (without a terminator), and writes the name and a terminating NUL only
// when capacity is larger than that.
std::size_t file_name_for(std::string_view input_name, std::string_view extension,
                          std::uint64_t k, std::uint64_t n, char* buffer, std::size_t capacity);

}  // namespace cratewise
