/*
 * Prints a failed call as one line, pieced together from several printf calls, and returns its
 * error number.
 */
#include "output/console.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace cratewise {

int report_failed_call(const char* call_format, ...) {
    // Read before any printf, which may change errno.
    const int error = errno;
    std::printf("%s: ", kProgramName);
    va_list arguments;
    va_start(arguments, call_format);
    std::vprintf(call_format, arguments);
    va_end(arguments);
    std::printf(": %d: %s\n", error, std::strerror(error));
    return error;
}

}  // namespace cratewise
