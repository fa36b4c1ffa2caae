// SPDX-License-Identifier: MIT
// Everything the program prints, in one place: the program's name and
// version, the banner, usage and terms texts, and every message of a run.
// All of it goes to standard output.
#pragma once

#include <cstdint>

#include "puzzle_writer.h"

namespace cratewise {

inline constexpr char kProgramName[] = "Cratewise";

void print_banner();
// The banner, then the usage; `extension` is the default output extension.
void print_usage(const char* extension);
void print_copying();

// Prints "<program>: <call>: <error>: <error text>\n", where call is
// call_format filled in like printf, and returns error. Allocates nothing,
// so it is safe when memory ran out.
#if defined(__GNUC__)
__attribute__((format(printf, 2, 3)))
#endif
int report_failed_call(int error, const char* call_format, ...);

// CRATEWISE_SIMD names no build of the line scan (unknown), or one that
// cannot run here.
void print_simd_setting_refused(const char* setting, bool unknown);
void print_zero_length_file(const char* path);
void print_no_puzzles(const char* path);
void print_only_one_puzzle(const char* path);
// A file that does not split because it is written in another form than a
// text collection; format_text is the library's words for that form.
void print_other_format(const char* path, const char* format_text);
void print_out_of_memory();
// The writer's failures, in the wording of the C calls they stand for.
void print_write_failure(const WriteFailure& failure);
void print_summary(const char* path, std::uint64_t n);

}  // namespace cratewise
