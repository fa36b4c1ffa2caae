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

// Reads the file at path and finds its puzzles. 0 on success; else the
// failure is reported on standard error (report_command_failure) and its
// status returned. An empty file is a set of no puzzles.
int load_for_command(const char* path, LoadedCollection& loaded);

}  // namespace cratewise
