// The program's name and version, which open every console message, and the
// one form every failed system call is reported in.
#pragma once

namespace cratewise {

inline constexpr char kProgramName[] = "Cratewise";
inline constexpr char kVersion[] = "v0.5";

// Prints "<program>: <call>: <errno>: <error text>\n", where call is
// call_format filled in like printf, and returns the error number that was
// current on entry. Allocates nothing, so it is safe when memory ran out.
#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
int report_failed_call(const char* call_format, ...);

}  // namespace cratewise
