// SPDX-License-Identifier: MIT
#include "standard_output.h"

#include <cerrno>
#include <cstdio>

#include "command_messages.h"

namespace cratewise {
namespace {

bool g_failed = false;
int g_first_error = 0;

void note_failure() {
    if (g_failed) return;
    g_failed = true;
    g_first_error = errno;
}

}  // namespace

void write_standard_output(std::string& out) {
    errno = 0;
    if (!out.empty() && std::fwrite(out.data(), 1, out.size(), stdout) != out.size()) {
        note_failure();
    }
    out.clear();
    errno = 0;
    if (std::fflush(stdout) != 0) note_failure();
}

int finish_standard_output() {
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) note_failure();
    if (!g_failed) return 0;
    return report_command_failure(g_first_error, "fwrite(stdout)");
}

}  // namespace cratewise
