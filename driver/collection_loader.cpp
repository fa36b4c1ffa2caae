// SPDX-License-Identifier: MIT
#include "collection_loader.h"

#include "collection_split.h"
#include "console.h"
#include "input_reader.h"

namespace cratewise {

int load_collection(const char* path, const RunSettings& settings) {
    InputText text;
    ReadFailure failure;
    if (!read_whole_input(path, text, failure)) {
        report_failed_call(failure.error, "%s", failure.call.c_str());
        // A file cut while it was read has no error number, yet is no success.
        return failure.error != 0 ? failure.error : 1;
    }
    if (text.length == 0) {
        print_zero_length_file(path);
        return 0;
    }
    return split_collection(path, text.data(), text.length, settings);
}

}  // namespace cratewise
