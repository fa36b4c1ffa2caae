// SPDX-License-Identifier: MIT
// The titles of the puzzles in groups, found without keeping the files: a
// file's text is given up once its puzzles are marked, so each file that
// holds a member is read again when the groups are known, one at a time,
// for where its members' titles stand, and each title is read from there
// when its group is written. Only an input that cannot be read twice (a
// pipe, a FIFO, a device) has the titles of all its puzzles copied while it
// is read, since its members are not known yet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cratewise/collection.h"
#include "identity_groups.h"
#include "loaded_collection.h"

namespace cratewise {

struct MarkedFile {
    std::string path;         // as it is shown
    bool rereadable = false;  // a regular file, read again for its titles
};

class MemberTitles {
  public:
    // Copies the title of each puzzle of a file that cannot be read again.
    void copy_titles(std::uint32_t file, const Collection& set, std::string_view text);

    // Finds where the title of each of marks stands, reading the files that
    // hold them again into loaded. 0, or the status of the first file that
    // could not be read again (reported; its members are then written
    // without a title).
    int place(const PuzzleMarks& marks, const std::vector<MarkedFile>& files,
              LoadedCollection& loaded);

    // The title of marks[member] into title. False when it has none, and
    // when it could not be read (reported, with its status in failure).
    bool fetch(std::size_t member, const PuzzleMarks& marks, const std::vector<MarkedFile>& files,
               std::string& title, int& failure);

  private:
    // Where a title stands, in one word a member: its place shifted left
    // by kLengthBits, its length in them. A title too long for them, or
    // too far into its file, is kept in long_places_ instead.
    static constexpr int kLengthBits = 20;
    static constexpr std::uint64_t kLongestLength = (std::uint64_t{1} << kLengthBits) - 2;
    static constexpr std::uint64_t kFurthest = (std::uint64_t{1} << (64 - kLengthBits)) - 1;
    static constexpr std::uint64_t kNoTitle = UINT64_MAX;
    static constexpr std::uint64_t kLongTitle = UINT64_MAX - 1;
    struct Place {
        std::uint64_t at = 0, length = 0;
    };
    void set_place(std::size_t member, Place place);
    Place place_of(std::size_t member) const;
    template <typename Index>
    int place_in_file_order(const PuzzleMarks& marks, const std::vector<MarkedFile>& files,
                            LoadedCollection& loaded);
    // The descriptor of the file, opened now or kept from before; -1 when
    // it cannot be opened (reported, with its status in failure).
    int open(const MarkedFile& file, std::uint32_t index, int& failure);

    // A copied file's titles: puzzle k's ends at ends[k] among copies_,
    // and begins where the one before ends.
    struct Copied {
        std::vector<std::uint64_t> ends;
        std::vector<bool> titled;
    };
    std::map<std::uint32_t, Copied> copied_;
    std::string copies_;
    std::vector<std::uint64_t> places_;  // each member's, in its file or among copies_
    std::map<std::size_t, Place> long_places_;
    // The files last read a title from, kept open: a group's members often
    // stand in a few files, whose groups come one after the other.
    struct OpenFile {
        OpenFile() = default;
        OpenFile(const OpenFile&) = delete;
        OpenFile& operator=(const OpenFile&) = delete;
        ~OpenFile();
        std::uint32_t file = 0;
        std::uint64_t used = 0;
        int fd = -1;
    };
    static constexpr std::size_t kOpenFiles = 8;
    std::vector<std::unique_ptr<OpenFile>> open_;
    std::uint64_t uses_ = 0;
};

}  // namespace cratewise
