// SPDX-License-Identifier: MIT
// The collector's commands beside the split: each is named by its option as
// the first argument, begun with "-" or "/" as the terms option is, so that
// no file name a person is likely to have is taken for one and every split
// run stays as it was. They write their data to standard output and every
// message to standard error; a run with nothing to report ends with 0, one
// that found what it reports (a problem, a duplicate) with 1, and a failure
// with its error number.
#pragma once

namespace cratewise {

enum class Command {
    list,        // a table of every puzzle of the files given
    check,       // each problem of each puzzle, as compilers write theirs
    duplicates,  // the groups of puzzles that are one level
    join,        // one set of the files' puzzles, which splits back into them
};

// Runs the command with the arguments that follow its name and returns the
// run's exit status.
int run_command(Command command, int argc, const char* const* argv);

}  // namespace cratewise
