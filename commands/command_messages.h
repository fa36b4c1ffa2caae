// SPDX-License-Identifier: MIT
// The commands' messages. They go to standard error, as the commands' data
// goes to standard output; the wording of a failed call is the split's,
// "Cratewise: <call>: <error number>: <error text>".
#pragma once

#include <string>

// finish_standard_output, which reports a failed write of the data.
#include "standard_output.h"

namespace cratewise {

// Prints the failed call and returns the exit status it stands for: its
// error number, or 1 when the system gave none (a file cut while it was
// read is no success either).
int report_command_failure(int error, const std::string& call);

}  // namespace cratewise
