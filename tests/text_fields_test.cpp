// SPDX-License-Identifier: MIT
// The commands' escapes of a collection's bytes: a tab-separated field and
// a C string's inside, against escapes written by hand.
#include "commands/text_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cratewise {
namespace {

struct Case {
    std::string bytes;
    std::string escaped;
};

TEST(TextFields, TabSeparatedFieldsEscapeTheirFourBytesAlone) {
    const std::vector<Case> cases = {
        {"", ""},
        {"plain title", "plain title"},
        {"a\tb", "a\\tb"},
        {"back\\slash", "back\\\\slash"},
        {"\r\n", "\\r\\n"},
        {"\t\t", "\\t\\t"},
        {"ends\n", "ends\\n"},
        {"caf\xe9 \x01\x7f\"", "caf\xe9 \x01\x7f\""},  // every other byte as it is
        {std::string("nul\0here", 8), std::string("nul\0here", 8)},
    };
    for (const Case& c : cases) {
        std::string out = "kept|";
        append_tsv_field(out, c.bytes);
        EXPECT_EQ(out, "kept|" + c.escaped) << c.escaped;
    }
}

TEST(TextFields, CStringsEscapeQuotesBackslashesAndControlBytes) {
    const std::vector<Case> cases = {
        {"", ""},
        {"say \"hi\"", "say \\\"hi\\\""},
        {"a\\b", "a\\\\b"},
        {"\a\b\t\n\v\f\r", "\\a\\b\\t\\n\\v\\f\\r"},
        {"\x01"
         "7",
         "\\0017"},
        {"\x7f\x1f", "\\177\\037"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
    };
    for (const Case& c : cases) {
        std::string out;
        append_c_escaped(out, c.bytes);
        EXPECT_EQ(out, c.escaped) << c.escaped;
    }
}

}  // namespace
}  // namespace cratewise
