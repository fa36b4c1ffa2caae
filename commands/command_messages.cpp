// SPDX-License-Identifier: MIT
#include "command_messages.h"

#include <cstdio>
#include <cstring>

namespace cratewise {

// Words a failed call for standard error and turns its error number into a status that is never 0.
int report_command_failure(int error, const std::string& call) {
    std::fprintf(stderr, "Cratewise: %s: %d: %s\n", call.c_str(), error, std::strerror(error));
    return error != 0 ? error : 1;
}

}  // namespace cratewise
