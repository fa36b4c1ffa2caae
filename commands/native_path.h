// SPDX-License-Identifier: MIT
// Names are UTF-8 bytes throughout the program; std::filesystem wants the
// file system's own (UTF-16 on Windows, the bytes as they are elsewhere).
#pragma once

#include <filesystem>
#include <string>

namespace cratewise {

std::filesystem::path native_path(const std::string& name);
std::string utf8_name(const std::filesystem::path& path);

}  // namespace cratewise
