// SPDX-License-Identifier: MIT
#include "check_command.h"

#include <cerrno>
#include <cstdio>

namespace cratewise {

int run_check(int, const char* const*) {
    std::fputs("Cratewise: --check is not available in this build.\n", stderr);
    return ENOSYS;
}

}  // namespace cratewise
