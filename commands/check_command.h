// SPDX-License-Identifier: MIT
#pragma once

namespace cratewise {

// cratewise --check ARGUMENT...: the arguments after the command's name.
int run_check(int argc, const char* const* argv);

}  // namespace cratewise
