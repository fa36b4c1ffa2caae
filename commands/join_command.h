// SPDX-License-Identifier: MIT
#pragma once

namespace cratewise {

// cratewise --join ARGUMENT...: the arguments after the command's name.
int run_join(int argc, const char* const* argv);

}  // namespace cratewise
