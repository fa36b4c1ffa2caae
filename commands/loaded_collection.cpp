// SPDX-License-Identifier: MIT
#include "loaded_collection.h"

#include <cerrno>
#include <string>

#include "command_messages.h"

namespace cratewise {

int load_for_command(const char* path, LoadedCollection& loaded, bool* regular) {
    // The last file's puzzles go before its bytes are overwritten, and
    // before this file's are found: only one file's are held at a time.
    loaded.set.reset();
    ReadFailure failure;
    if (!read_whole_input(path, loaded.text, failure, regular)) {
        return report_command_failure(failure.error, failure.call);
    }
    try {
        Options options;
        // The split keeps the puzzles when the header search runs out of
        // memory; so do the commands, which need no header.
        options.keep_puzzles_without_header(true);
        const std::string_view bytes = loaded.bytes();
        loaded.set = std::make_unique<Collection>(bytes.empty() ? "" : bytes.data(),
                                                  bytes.size(), &options);
    } catch (const OutOfMemory& lack) {
        return report_command_failure(ENOMEM,
                                      "malloc(" + std::to_string(lack.requested_bytes()) + ")");
    }
    return 0;
}

}  // namespace cratewise
