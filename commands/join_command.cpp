// SPDX-License-Identifier: MIT
#include "join_command.h"

#include <cerrno>
#include <cstdio>

namespace cratewise {

int run_join(int, const char* const*) {
    std::fputs("Cratewise: --join is not available in this build.\n", stderr);
    return ENOSYS;
}

}  // namespace cratewise
