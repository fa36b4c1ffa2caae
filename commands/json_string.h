// SPDX-License-Identifier: MIT
// A JSON string of bytes that need not be UTF-8. The output is always valid
// UTF-8: each byte that is not part of a valid UTF-8 sequence is written as
// the escape \udcXX (XX its value, 80 to FF), the lone low surrogate
// U+DC80 + byte of Python's "surrogateescape", so that
// json.loads(line)[key].encode("utf-8", "surrogateescape") gives back the
// bytes exactly. Valid sequences are copied as they are.
#pragma once

#include <string>
#include <string_view>

namespace cratewise {

// The string in double quotes: " and \ escaped, the control characters
// U+0000 to U+001F as \b \f \n \r \t or \u00XX.
void append_json_string(std::string& out, std::string_view bytes);

}  // namespace cratewise
