// SPDX-License-Identifier: MIT
#include "standard_output.h"

#include <cerrno>
#include <cstdio>

#include "command_messages.h"
#include "platform.h"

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
    // What stdio holds (a usage text) goes first; then the bytes go to the
    // descriptor in one call, not copied through stdio's buffer in pieces.
    errno = 0;
    if (std::fflush(stdout) != 0) note_failure();
    if (!out.empty() && !platform::write_blocks(platform::kStandardOutput, out.data(), out.size(), nullptr, 0)) {
        note_failure();
    }
    out.clear();
}

int finish_standard_output() {
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) note_failure();
    if (!g_failed) return 0;
    return report_command_failure(g_first_error, "fwrite(stdout)");
}

}  // namespace cratewise
