// SPDX-License-Identifier: MIT
#include "list_command.h"

#include <cerrno>
#include <cstdio>

namespace cratewise {

int run_list(int, const char* const*) {
    std::fputs("Cratewise: --list is not available in this build.\n", stderr);
    return ENOSYS;
}

}  // namespace cratewise
