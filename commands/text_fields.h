// SPDX-License-Identifier: MIT
// Writing a collection's bytes into the commands' output. Titles, authors
// and paths may hold any byte, a tab or a line end among them; each form
// below keeps a row on one line and lets a reader get every byte back.
#pragma once

#include <string>
#include <string_view>

namespace cratewise {

// A field of a tab-separated row: the bytes as they are, except a tab,
// backslash, CR or LF, written as \t, \\, \r, \n.
void append_tsv_field(std::string& out, std::string_view bytes);

// The bytes as a C string literal's inside: " and \ escaped with a
// backslash, the control bytes (0x00 to 0x1F and 0x7F) as \a \b \t \n \v
// \f \r or three octal digits, every other byte as it is.
void append_c_escaped(std::string& out, std::string_view bytes);

}  // namespace cratewise
