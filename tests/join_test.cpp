// SPDX-License-Identifier: MIT
// Joining puzzle files into one set: hand-written sets and what their join
// must be or which file it must refuse, the C call's buffer and arguments,
// and, over many generated sets, that the files of a split join into a set
// whose split gives them back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "cratewise/collection.h"
#include "tests/set_generator.h"

namespace cratewise {
namespace {

// Checks which bytes a join must give, which file a refusal must name, and that splitting the
// result undoes the join. Two tables drive the C++ call, where a refusal arrives as a CannotJoin
// holding the file's index. The C call is then tried for what it does to its buffer, length and
// refused outputs. The last test takes the files of generated sets, joins them and compares them
// one by one with the files of the new set.
const std::string kBox = "#####\n#@$.#\n#####\n";

// The views point into texts, so the strings must outlive the result; a temporary vector passed
// here would leave them dangling.
std::vector<std::string_view> views_of(const std::vector<std::string>& texts) {
    return {texts.begin(), texts.end()};
}

struct Joinable {
    const char* what;
    std::vector<std::string> texts;
    std::string joined;
};

TEST(Join, GivesTheSetWrittenByHand) {
    const std::string header = "My Set\r\nby A. Writer\r\n\r\n";
    const std::string crlf_box = "#####\r\n#@$.#\r\n#####\r\n";
    // In the first row both files open with "My Set" and a blank line; the result holds that once,
    // then the rest of each file with one line end added between them. The row with notes above an
    // untitled map adds two. In the last row the shared Author line is not taken into the header,
    // so it appears twice.
    const Joinable cases[] = {
        {"the files of a split share their header, given once",
         {"My Set\n\n; 1\n" + kBox, "My Set\n\n; 2\n" + kBox + "Comment: x\n"},
         "My Set\n\n; 1\n" + kBox + "\n; 2\n" + kBox + "Comment: x\n"},
        {"CR LF throughout, the blank line too",
         {header + "; 1\r\n" + crlf_box, header + "; 2\r\n" + crlf_box},
         header + "; 1\r\n" + crlf_box + "\r\n; 2\r\n" + crlf_box},
        {"lone puzzles without a header; the last without a final line end",
         {"; a\n" + kBox + "note\n", "Title: b\n" + kBox.substr(0, kBox.size() - 1)},
         "; a\n" + kBox + "note\n\nTitle: b\n" + kBox.substr(0, kBox.size() - 1)},
        {"the blank line follows the line ends of the file above it",
         {"A\r" + std::string("#####\r#@$.#\r#####\r"), "B\n" + kBox},
         "A\r#####\r#@$.#\r#####\r\rB\n" + kBox},
        {"notes above a map with no title: two blank lines, or they would be its title",
         {"Set\n\n; a\n" + kBox + "note\n", "Set\n\n" + kBox},
         "Set\n\n; a\n" + kBox + "note\n\n\n" + kBox},
        {"a line every puzzle also starts with stays with the puzzles",
         {"Set\n\nAuthor: X\nTitle: 1\n" + kBox, "Set\n\nAuthor: X\nTitle: 2\n" + kBox},
         "Set\n\nAuthor: X\nTitle: 1\n" + kBox + "\nAuthor: X\nTitle: 2\n" + kBox},
    };
    for (const Joinable& c : cases) {
        // Caught inside the loop so that a refused row is reported with its description and file,
        // and the rows after it still run.
        try {
            EXPECT_EQ(join(views_of(c.texts)), c.joined) << c.what;
        } catch (const CannotJoin& refused) {
            ADD_FAILURE() << c.what << ": file " << refused.index() << " refused";
        }
    }
}

struct Refusal {
    const char* what;
    std::vector<std::string> texts;
    std::size_t refused;
};

TEST(Join, RefusesTheFirstFileThatWouldNotComeBack) {
    // refused counts files from 0 and names the file that would come back changed, which need not
    // be the odd one: with differing headers, "Set B" would end up in the notes of file 0, so 0 is
    // expected.
    const Refusal cases[] = {
        {"one puzzle alone does not split", {"; a\n" + kBox}, 0},
        {"a file that ends with a blank line", {"; a\n" + kBox, "; b\n" + kBox + "\n"}, 1},
        {"no line end at the end of a file above another",
         {"; a\n" + kBox.substr(0, kBox.size() - 1), "; b\n" + kBox}, 0},
        {"two puzzles in one file", {"; a\n" + kBox, "; b\n" + kBox + "\n; c\n" + kBox}, 1},
        {"a blank line above a title", {"; a\n" + kBox, "\n; b\n" + kBox}, 1},
        {"a title two blank lines above its map", {"; a\n" + kBox, "; b\n\n\n" + kBox}, 0},
        {"headers that differ: the second goes to the notes of the first",
         {"Set A\n\n; 1\n" + kBox, "Set B\n\n; 2\n" + kBox}, 0},
        {"the same header in other line ends",
         {"Set\n\n; 1\n" + kBox, "Set\r\n\r\n; 2\n" + kBox}, 0},
    };
    for (const Refusal& c : cases) {
        try {
            const std::string joined = join(views_of(c.texts));
            ADD_FAILURE() << c.what << ": joined as " << ::testing::PrintToString(joined);
        } catch (const CannotJoin& refused) {
            EXPECT_EQ(refused.index(), c.refused) << c.what;
            EXPECT_EQ(refused.status(), CRATEWISE_ERROR_CANNOT_JOIN) << c.what;
        }
    }
}

TEST(Join, CopiesAsEveryBufferIs) {
    const std::string first = "; a\n" + kBox, second = "; b\n" + kBox;
    const char* texts[] = {first.data(), second.data()};
    const size_t lengths[] = {first.size(), second.size()};
    const std::string expected = first + "\n" + second;
    // 99 can be no index of two files, so the later check can tell that a successful join did not
    // write it.
    size_t length = 0, refused = 99;
    EXPECT_EQ(cratewise_join(texts, lengths, 2, nullptr, 0, &length, &refused),
              CRATEWISE_ERROR_BUFFER_TOO_SMALL);
    EXPECT_EQ(length, expected.size());
    // Each text has 22 bytes, so the join has 22 + 1 + 22 = 45 and needs 46 with its NUL. The next
    // call offers 45 and must be refused; the one after offers all 46.
    std::string buffer(expected.size() + 1, 'x');
    EXPECT_EQ(cratewise_join(texts, lengths, 2, buffer.data(), expected.size(), &length, nullptr),
              CRATEWISE_ERROR_BUFFER_TOO_SMALL);
    EXPECT_EQ(buffer, std::string(expected.size() + 1, 'x')) << "nothing written";
    EXPECT_EQ(cratewise_join(texts, lengths, 2, buffer.data(), buffer.size(), &length, &refused),
              CRATEWISE_OK);
    EXPECT_EQ(buffer, expected + '\0');
    EXPECT_EQ(refused, 99u) << "left as it was";
    // A refusal writes nothing and leaves the length as it was.
    const size_t one[] = {first.size()};
    length = 7;
    // A single file fails because one puzzle alone does not split, so file 0 is named although its
    // text is sound in a pair.
    EXPECT_EQ(cratewise_join(texts, one, 1, buffer.data(), buffer.size(), &length, &refused),
              CRATEWISE_ERROR_CANNOT_JOIN);
    EXPECT_EQ(refused, 0u);
    EXPECT_EQ(length, 7u);
    EXPECT_EQ(buffer, expected + '\0');
}

TEST(Join, RefusesBadArguments) {
    const char* texts[] = {"a", nullptr};
    const size_t lengths[] = {1, 1};
    const size_t empty[] = {1, 0};
    size_t length = 0;
    char buffer[8];
    struct Call {
        const char* what;
        const char* const* texts;
        const size_t* lengths;
        size_t count;
        char* buffer;
        size_t capacity;
        size_t* length;
    };
    // Each row breaks one argument. The rows with a count of 1 stop before the null second text;
    // only the count of 2 reaches it, with a length of 1 that claims a byte it cannot have.
    const Call calls[] = {
        {"no text", texts, lengths, 0, buffer, sizeof buffer, &length},
        {"texts NULL", nullptr, lengths, 1, buffer, sizeof buffer, &length},
        {"lengths NULL", texts, nullptr, 1, buffer, sizeof buffer, &length},
        {"a NULL text with bytes", texts, lengths, 2, buffer, sizeof buffer, &length},
        {"length NULL", texts, lengths, 1, buffer, sizeof buffer, nullptr},
        {"buffer NULL with room", texts, lengths, 1, nullptr, 4, &length},
    };
    for (const Call& c : calls) {
        EXPECT_EQ(cratewise_join(c.texts, c.lengths, c.count, c.buffer, c.capacity, c.length,
                                 nullptr),
                  CRATEWISE_ERROR_INVALID_ARGUMENT)
            << c.what;
    }
    // A NULL text of no bytes is an empty text: no puzzle, refused.
    size_t refused = 9;
    EXPECT_EQ(cratewise_join(texts, empty, 2, buffer, sizeof buffer, &length, &refused),
              CRATEWISE_ERROR_CANNOT_JOIN);
    // File 0 is named, not the empty one: its text "a" holds no map either.
    EXPECT_EQ(refused, 0u);
}

// The property the join is for, over the differential test's sets: every
// set that splits gives files whose join splits into the same files.
TEST(Join, TheFilesOfEverySplitJoinIntoASetThatGivesThemBack) {
    for (const SetShape& shape : kShapes) {
        // A fixed seed for each shape repeats the same sets on every run, so a reported round can
        // be found again.
        Random random(20270102 + shape.max_maps);
        int checked = 0;
        for (int round = 0; round < shape.rounds / 10; ++round) {
            const std::string text = generate(shape, random);
            const Collection set(text);
            if (!set.splits()) continue;
            std::vector<std::string> files;
            for (std::size_t k = 0; k < set.size(); ++k) files.push_back(set[k].file_bytes());
            std::string joined;
            try {
                joined = join(views_of(files));
            } catch (const CannotJoin& refused) {
                FAIL() << shape.name << " round " << round << ": file " << refused.index()
                       << " refused; set " << ::testing::PrintToString(text);
            }
            const Collection again(joined);
            // Stops the test on a differing count, so the loop below compares only puzzles that
            // exist in both.
            ASSERT_EQ(again.size(), files.size()) << shape.name << " round " << round;
            for (std::size_t k = 0; k < files.size(); ++k) {
                ASSERT_EQ(again[k].file_bytes(), files[k])
                    << shape.name << " round " << round << " file " << k;
            }
            ++checked;
        }
        // Sets that do not split are skipped, so without this the test could pass having joined
        // nothing. Of the tenth of the rounds tried, over a quarter must split: with 4000 rounds,
        // more than 100 of 400.
        EXPECT_GT(checked, shape.rounds / 40) << shape.name;
    }
}

}  // namespace
}  // namespace cratewise
