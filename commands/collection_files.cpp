// SPDX-License-Identifier: MIT
#include "collection_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "command_messages.h"
#include "native_path.h"

namespace cratewise {

namespace fs = std::filesystem;

namespace {

// Turns the paths a command was given into a flat list of files to read. collection_files passes a
// named file straight through and hands a folder to walk, which lists one folder, sorts it, then
// appends its files and calls itself for its sub-folders. Every level adds to the same
// CollectionFiles, which also keeps the first failure. Extensions are compared byte by byte with
// only A to Z folded, so the match does not depend on the locale.
unsigned char lower_ascii(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// Only name is folded, so suffix must be given in lower case. "a.TXT" is compared from index 1 and
// matches ".txt"; a name that is just ".txt" is refused, being no longer than the suffix.
bool ends_with_any_case(const std::string& name, const char* suffix) {
    const std::string::size_type length = std::char_traits<char>::length(suffix);
    if (name.size() <= length) return false;
    const std::string::size_type from = name.size() - length;
    for (std::string::size_type i = 0; i < length; ++i) {
        if (lower_ascii(static_cast<unsigned char>(name[from + i])) !=
            static_cast<unsigned char>(suffix[i])) {
            return false;
        }
    }
    return true;
}

bool ends_with_separator(const std::string& path) {
    if (path.empty()) return false;
#ifdef _WIN32
    if (path.back() == '\\') return true;
#endif
    return path.back() == '/';
}

struct Entry {
    std::string name;
    bool folder = false;
};

// Walks the folder shown as shown, appending its collection files.
void walk(const std::string& shown, CollectionFiles& found) {
    std::error_code error;
    // The overloads that take an error code make a folder that cannot be opened or read end the
    // loop instead of throwing.
    fs::directory_iterator entries(native_path(shown), error);
    std::vector<Entry> listed;
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const fs::directory_entry& entry = *entries;
        Entry item{utf8_name(entry.path().filename()), false};
        if (item.name.empty() || item.name[0] == '.') continue;
        std::error_code type_error;
        // This is the status of the entry itself, not of what a link leads to, so a link to a
        // folder is never marked as a folder and never walked.
        const fs::file_status own = entry.symlink_status(type_error);
        if (type_error) continue;
        if (fs::is_directory(own)) {
            item.folder = true;
        } else if (!has_collection_extension(item.name)) {
            continue;
        } else if (fs::is_symlink(own) && fs::is_directory(entry.status(type_error))) {
            // A link named "sets.txt" that leads to a folder is dropped here. One that leads
            // nowhere is kept, as its target is no folder, and reading it reports the fault.
            continue;
        }
        listed.push_back(std::move(item));
    }
    if (error) {
        const int status = report_command_failure(error.value(), "opendir(" + shown + ")");
        if (found.failure == 0) found.failure = status;
        // What was listed before the failure is still walked.
    }
    // std::string compares as unsigned bytes (char_traits<char> is memcmp's
    // order), the order the names are promised in.
    std::sort(listed.begin(), listed.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    const std::string prefix = ends_with_separator(shown) ? shown : shown + "/";
    for (const Entry& item : listed) {
        if (item.folder) {
            walk(prefix + item.name, found);
        } else {
            found.paths.push_back(prefix + item.name);
        }
    }
}

}  // namespace

bool has_collection_extension(const std::string& name) {
    return std::any_of(std::begin(kCollectionExtensions), std::end(kCollectionExtensions),
                       [&name](const char* extension) { return ends_with_any_case(name, extension); });
}

CollectionFiles collection_files(const std::vector<const char*>& arguments) {
    CollectionFiles found;
    for (const char* argument : arguments) {
        // Taken only so that a failed look-up gives false rather than an exception.
        std::error_code error;
        // Anything else, a name that does not exist among them, is read as a
        // file, and its reading says what is wrong with it.
        if (fs::is_directory(native_path(argument), error)) {
            walk(argument, found);
        } else {
            found.paths.push_back(argument);
        }
    }
    return found;
}

}  // namespace cratewise
