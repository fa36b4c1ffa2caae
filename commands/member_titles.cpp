// SPDX-License-Identifier: MIT
#include "member_titles.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <memory>
#include <numeric>
#include <optional>

#include "command_messages.h"
#include "loaded_collection.h"
#include "platform.h"

namespace cratewise {

// Finds where each member's title stands and reads it back on request. copy_titles runs while an
// input is being read and has to come before place, which fills one word a member: a position in
// the member's file or, for a copied file, among copies_. fetch tells the two apart by the file's
// rereadable flag alone, so that flag must be false for just the files that were copied. place
// drops the table of copied titles but leaves copies_, which fetch still reads.
void MemberTitles::copy_titles(std::uint32_t file, const Collection& set, std::string_view text) {
    Copied& copied = copied_[file];
    copied.ends.reserve(set.size());
    copied.titled.reserve(set.size());
    for (std::size_t k = 0; k < set.size(); ++k) {
        const std::optional<ByteRange> title = set[k].title();
        if (title) copies_.append(text.substr(title->begin, title->size()));
        // Pushed for an untitled puzzle too, repeating the end before it, so that both vectors
        // stay indexed by puzzle: "ab", no title and "cde", copied first, give ends 2, 2, 5.
        copied.ends.push_back(copies_.size());
        copied.titled.push_back(title.has_value());
    }
}

void MemberTitles::set_place(std::size_t member, Place place) {
    // The length takes the low 20 bits: a title of 5 bytes at 3 is packed as 3 * 1048576 + 5 =
    // 3145733, which place_of splits again.
    if (place.length <= kLongestLength && place.at <= kFurthest) {
        places_[member] = place.at << kLengthBits | place.length;
    } else {
        places_[member] = kLongTitle;
        long_places_[member] = place;
    }
}

MemberTitles::Place MemberTitles::place_of(std::size_t member) const {
    const std::uint64_t packed = places_[member];
    if (packed == kLongTitle) return long_places_.at(member);
    return {packed >> kLengthBits, packed & ((std::uint64_t{1} << kLengthBits) - 1)};
}

// Index is the narrowest type that counts the members: the order of a
// million members costs four bytes each, not eight.
template <typename Index>
int MemberTitles::place_in_file_order(const PuzzleMarks& marks,
                                      const std::vector<MarkedFile>& files,
                                      LoadedCollection& loaded) {
    std::vector<Index> order(marks.size());
    std::iota(order.begin(), order.end(), Index{0});
    // Only the indexes are sorted, so places_ keeps the order of marks. The loop below takes a
    // file as one run of equal file numbers, so the order must bring a file's members together, or
    // the file would be loaded more than once.
    std::sort(order.begin(), order.end(),
              [&marks](Index a, Index b) { return read_before(marks[a], marks[b]); });
    int status = 0;
    for (std::size_t first = 0; first < order.size();) {
        const std::uint32_t file = marks[order[first]].file;
        std::size_t end = first;
        while (end < order.size() && marks[order[end]].file == file) ++end;
        if (const auto copied = copied_.find(file); copied != copied_.end()) {
            const Copied& titles = copied->second;
            for (std::size_t i = first; i < end; ++i) {
                const std::size_t k = marks[order[i]].number - 1;
                if (!titles.titled[k]) continue;
                const std::uint64_t begin = k == 0 ? 0 : titles.ends[k - 1];
                set_place(order[i], {begin, titles.ends[k] - begin});
            }
        } else {
            // When this fails, the file's members keep kNoTitle and the loop goes on to the next
            // file.
            int failed = load_for_command(files[file].path.c_str(), loaded);
            try {
                for (std::size_t i = first; failed == 0 && i < end; ++i) {
                    const std::size_t k = marks[order[i]].number - 1;
                    // A file changed since it was marked may hold fewer.
                    if (k >= loaded.set->size()) continue;
                    // Only the position is kept, since the next load overwrites the text; fetch
                    // reads the file again at that offset.
                    if (const std::optional<ByteRange> title = (*loaded.set)[k].title()) {
                        set_place(order[i], {title->begin, title->size()});
                    }
                }
            } catch (const OutOfMemory& lack) {
                failed = report_command_failure(
                    ENOMEM, "malloc(" + std::to_string(lack.requested_bytes()) + ")");
            }
            if (status == 0) status = failed;
        }
        first = end;
    }
    return status;
}

int MemberTitles::place(const PuzzleMarks& marks, const std::vector<MarkedFile>& files,
                        LoadedCollection& loaded) {
    // Members that get no place below, untitled or in a file that failed, stay marked as having no
    // title.
    places_.assign(marks.size(), kNoTitle);
    const int status = marks.size() <= std::numeric_limits<std::uint32_t>::max()
                           ? place_in_file_order<std::uint32_t>(marks, files, loaded)
                           : place_in_file_order<std::size_t>(marks, files, loaded);
    copied_.clear();  // each member's place is known now
    return status;
}

// open_ holds these by pointer, so erasing or moving an entry shifts pointers and a descriptor is
// closed just once.
MemberTitles::OpenFile::~OpenFile() {
    if (fd >= 0) platform::close_input(fd);
}

// uses_ goes up by one a call and serves as a clock, so the smallest used marks the entry to
// close. That happens before the new file is opened, which keeps at most kOpenFiles descriptors
// held here.
int MemberTitles::open(const MarkedFile& file, std::uint32_t index, int& failure) {
    ++uses_;
    for (const std::unique_ptr<OpenFile>& kept : open_) {
        if (kept->file == index) {
            kept->used = uses_;
            return kept->fd;
        }
    }
    if (open_.size() == kOpenFiles) {
        // The one used longest ago makes room.
        open_.erase(std::min_element(open_.begin(), open_.end(),
                                     [](const std::unique_ptr<OpenFile>& a,
                                        const std::unique_ptr<OpenFile>& b) {
                                         return a->used < b->used;
                                     }));
    }
    errno = 0;
    const int fd = platform::open_input(file.path.c_str());
    if (fd < 0) {
        failure = report_command_failure(errno, "fopen(" + file.path + ")");
        return -1;
    }
    auto kept = std::make_unique<OpenFile>();
    kept->file = index;
    kept->used = uses_;
    kept->fd = fd;
    open_.push_back(std::move(kept));
    return fd;
}

// failure is written only when an open or a read fails, so the caller must set it beforehand to
// tell that from a member without a title.
bool MemberTitles::fetch(std::size_t member, const PuzzleMarks& marks,
                         const std::vector<MarkedFile>& files, std::string& title, int& failure) {
    if (places_[member] == kNoTitle) return false;
    const Place place = place_of(member);
    const std::uint32_t index = marks[member].file;
    const MarkedFile& file = files[index];
    if (!file.rereadable) {
        title.assign(copies_, static_cast<std::size_t>(place.at),
                     static_cast<std::size_t>(place.length));
        return true;
    }
    const int fd = open(file, index, failure);
    if (fd < 0) return false;
    // Each title is a read of its own bytes where they stand, one call,
    // not a buffer around them, which the next title, elsewhere, would
    // throw away.
    title.resize(static_cast<std::size_t>(place.length));
    std::size_t got = 0;
    errno = 0;
    if (!platform::read_input_at(fd, place.at, title.data(), title.size(), got) ||
        got != place.length) {
        // A file cut since it was marked gives no error number; that is
        // still no title to write.
        failure = report_command_failure(errno, "fread(" + file.path + ")");
        return false;
    }
    return true;
}

}  // namespace cratewise
