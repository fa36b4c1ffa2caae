// SPDX-License-Identifier: MIT
#include "check_command.h"
#include "commands.h"
#include "duplicates_command.h"
#include "join_command.h"
#include "list_command.h"

namespace cratewise {

// Hands the arguments after a command's name to that command's function and passes its exit status
// back; the last return serves only a value outside the four enumerators.
int run_command(Command command, int argc, const char* const* argv) {
    switch (command) {
        case Command::list:
            return run_list(argc, argv);
        case Command::check:
            return run_check(argc, argv);
        case Command::duplicates:
            return run_duplicates(argc, argv);
        case Command::join:
            return run_join(argc, argv);
    }
    return 1;
}

}  // namespace cratewise
