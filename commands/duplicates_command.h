// SPDX-License-Identifier: MIT
#pragma once

namespace cratewise {

// cratewise --duplicates ARGUMENT...: the arguments after the command's name.
int run_duplicates(int argc, const char* const* argv);

}  // namespace cratewise
