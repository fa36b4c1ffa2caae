// SPDX-License-Identifier: MIT
#include "duplicates_command.h"

#include <cerrno>
#include <cstdio>

namespace cratewise {

int run_duplicates(int, const char* const*) {
    std::fputs("Cratewise: --duplicates is not available in this build.\n", stderr);
    return ENOSYS;
}

}  // namespace cratewise
