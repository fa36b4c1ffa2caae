// SPDX-License-Identifier: MIT
#include "native_path.h"

namespace cratewise {

// Converts names between strings and paths: by way of UTF-8 on Windows, byte for byte elsewhere.
std::filesystem::path native_path(const std::string& name) {
#ifdef _WIN32
    // A char8_t string makes path decode UTF-8; plain char would mean the system's code page.
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
#else
    return std::filesystem::path(name);
#endif
}

std::string utf8_name(const std::filesystem::path& path) {
#ifdef _WIN32
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
#else
    return path.native();
#endif
}

}  // namespace cratewise
