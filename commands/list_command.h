// SPDX-License-Identifier: MIT
#pragma once

namespace cratewise {

// cratewise --list ARGUMENT...: the arguments after the command's name.
int run_list(int argc, const char* const* argv);

}  // namespace cratewise
