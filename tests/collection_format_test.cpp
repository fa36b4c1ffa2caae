// SPDX-License-Identifier: MIT
// The format of a text that does not split: XML and run-length sets are
// told apart from text collections, and no text collection is taken for
// either. Every expected value is written out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cratewise/collection.h"
#include "cratewise/cratewise.h"

namespace cratewise {
namespace {

// One row of the table in the first test. A row passes only if both the puzzle count and the
// format match, so a text that groups differently than intended cannot pass by its format alone.
struct FormatCase {
    const char* name;
    // Owns its bytes, because many rows are joined at run time from kBom, kSlcBody and literals.
    std::string text;
    std::size_t puzzles;  // what the grouping finds, so that each case is what it claims
    cratewise_format format;
};

constexpr cratewise_format kText = CRATEWISE_FORMAT_TEXT;
constexpr cratewise_format kXml = CRATEWISE_FORMAT_XML;
constexpr cratewise_format kRunLength = CRATEWISE_FORMAT_RUN_LENGTH;

// The UTF-8 byte-order mark, kept as a literal of its own: a hex escape takes in every hex digit
// after it, so text beginning with a digit or a letter from a to f could not follow directly
// inside the same quotes.
const std::string kBom = "\xEF\xBB\xBF";
// Starts at the root tag without a declaration, so a row can put one in front or test the tag
// alone. The board rows stand inside L tags, so no line is a map and the grouping finds 0 puzzles.
const std::string kSlcBody =
    "<SokobanLevels>\n  <LevelCollection>\n    <Level Id=\"1\">\n      <L>#####</L>\n"
    "      <L>#@$.#</L>\n      <L>#####</L>\n    </Level>\n  </LevelCollection>\n"
    "</SokobanLevels>\n";

TEST(CollectionFormat, TellsXmlAndRunLengthSetsFromTextCollections) {
    const std::vector<FormatCase> cases = {
        // XML: what comes first, after a byte-order mark and blanks, decides.
        {"xml declaration", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + kSlcBody, 0, kXml},
        {"xml after a byte-order mark", kBom + "<?xml version=\"1.0\"?>\r\n" + kSlcBody, 0, kXml},
        {"xml after blank lines", " \t\r\n\n\t<?xml version=\"1.0\"?>\n" + kSlcBody, 0, kXml},
        {"SokobanLevels without a declaration", kBom + "\r\n  " + kSlcBody, 0, kXml},
        {"a lone declaration", "<?xml", 0, kXml},
        {"xml further down", "My notes\n<?xml version=\"1.0\"?>\n" + kSlcBody, 0, kText},
        {"another tag first", "<html>\n<SokobanLevels>\n", 0, kText},
        {"a mark that is not UTF-8's", "\xFE\xFF<?xml version=\"1.0\"?>\n", 0, kText},
        {"xml in a set that splits", "<?xml version=\"1.0\"?>\n; 1\n#@$.#\n\n; 2\n#.$@#\n", 2,
         kText},

        // Run-length rows.
        {"rows joined by bars", "Set\n\n; 1\n4#|#@-#|4#\n\n; 2\n5#|#@$.#|5#\n", 0, kRunLength},
        {"bars without counts", "; 1\n#####|#@$.#|#####\n", 0, kRunLength},
        {"letters and underscores", "3#4_#|#p2_b.#|#P_B*-#|8#\n", 0, kRunLength},
        {"one row a line, the plain rows a map", "; 1\n5#\n#@$.#\n5#\n", 1, kRunLength},
        {"one row a line, a count only below the map", "; 1\n#####\n#@$.#\n5#\n", 1, kRunLength},
        {"one puzzle with its run-length copy in its notes",
         "; 1\n#####\n#@$.#\n#####\n\n5#|#@$.#|5#\n", 1, kText},
        {"one puzzle with its run-length copy as its title", "5#|#@$.#|5#\n\n#####\n#@$.#\n#####\n",
         1, kText},
        {"CR LF and trailing blanks", "Set\r\n\r\n4#|#@-#|4# \t\r\n", 0, kRunLength},
        {"CR line ends", "Set\r4#|#@-#|4#\r", 0, kRunLength},
        {"no line end", "4#|#@-#|4#", 0, kRunLength},
        {"spaces between rows", "4# | #@-# | 4#\n", 0, kRunLength},
        {"a count before a dash", "#3-#\n", 0, kRunLength},
        {"run-length rows in a set that splits",
         "; 1\n#@$.#\n\n; 2\n#.$@#\n\n; 3\n4#|#@-#|4#\n", 2, kText},

        // Text collections whose lines hold digits, bars and walls.
        {"notes with a number and a bar", "Level 12 | hard\n#####\n#@$.#\n#####\n", 1, kText},
        {"titles of a wall and a number", "#1\n#####\n#@$.#\n#####\n# 12\n", 1, kText},
        {"a count after its wall", "Title\n#####\n#@$.#\n#####\n##3\n", 1, kText},
        {"digits and bars without a wall", "2024 | 12\n|\n||\n12345\n", 0, kText},
        {"a wall, a bar and a word", "#|# see notes\n", 0, kText},
        {"a wall and a tab inside", "3#\t4#\n", 0, kText},
        {"a count before a space", "#3 #\n", 0, kText},
        {"one puzzle", "Title\n\n#####\n#@$.#\n#####\nAuthor: me\n", 1, kText},
        {"no map", "A set with\n\nno maps at all\n", 0, kText},
        {"blank lines only", "\n\r\n \t\n", 0, kText},
        {"empty", "", 0, kText},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The set keeps positions in c.text rather than a copy, so the table row must outlive it;
        // the loop's reference into cases ensures that.
        const Collection set(c.text);
        EXPECT_EQ(set.size(), c.puzzles);
        EXPECT_EQ(set.format(), c.format);
    }
}

// Every program shows these words, so each is fixed for good.
TEST(CollectionFormat, NamesEveryFormat) {
    // The numbers are held as int so that the table can also list 3 and -1, which must give the
    // fallback words instead of null.
    const std::vector<std::pair<int, std::string>> texts = {
        {CRATEWISE_FORMAT_TEXT, "a text collection"},
        {CRATEWISE_FORMAT_XML, "an XML (SLC) collection"},
        {CRATEWISE_FORMAT_RUN_LENGTH, "a set in run-length rows"},
        {3, "unknown format"},
        {-1, "unknown format"},
    };
    for (const auto& [format, text] : texts) {
        const char* said = cratewise_format_text(static_cast<cratewise_format>(format));
        // Stops the test on null, since the comparison below reads said as a C string.
        ASSERT_NE(said, nullptr) << format;
        EXPECT_EQ(said, text) << format;
    }
    // A null set gets the same answer as an empty text.
    EXPECT_EQ(cratewise_collection_format(nullptr), CRATEWISE_FORMAT_TEXT);
}

}  // namespace
}  // namespace cratewise
