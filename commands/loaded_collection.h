// SPDX-License-Identifier: MIT
// A collection file as the commands take it: its whole text in memory and
// the library's puzzles of it, found as the split finds them.
#pragma once

#include <memory>
#include <string_view>

#include "cratewise/collection.h"
#include "input_reader.h"

namespace cratewise {

struct LoadedCollection {
    InputText text;
    std::unique_ptr<Collection> set;
    std::string_view bytes() const {
        return text.length == 0 ? std::string_view() : std::string_view(text.data(), text.length);
    }
};

// Reads the file at path and finds its puzzles, in place of what loaded
// held: a command that reads many files passes the same one each time, so
// that one buffer holds each file in turn. 0 on success, with regular
// telling whether the file can be read again (a regular file); else the
// failure is reported on standard error (report_command_failure) and its
// status returned. An empty file is a set of no puzzles.
int load_for_command(const char* path, LoadedCollection& loaded, bool* regular = nullptr);

}  // namespace cratewise
