// SPDX-License-Identifier: MIT
// The files a command reads for its arguments: a file named is read
// whatever its name; a folder named stands for the collection files under
// it, found by walking it and every folder below it. A collector's folder
// holds more than sets (pictures, solutions, notes), so only the names of
// text collections are taken: those ending in one of the extensions below,
// in any case.
#pragma once

#include <string>
#include <vector>

namespace cratewise {

// The extensions of the text collections a folder is searched for, with
// their dot: what the split writes (xsb, hsb, tsb) and what the sets people
// share are named (txt, sok, and data for KSokoban's).
inline constexpr const char* kCollectionExtensions[] = {".txt", ".sok", ".xsb",
                                                         ".hsb", ".tsb", ".data"};

// True when name (a file's name, without its folder) ends in one of
// kCollectionExtensions, in any case, after at least one other byte.
bool has_collection_extension(const std::string& name);

// A file to read, named as it is shown: the argument as given, or for a
// file found in a folder the argument, "/" (unless it ends in one) and the
// path below it.
struct CollectionFiles {
    std::vector<std::string> paths;
    int failure = 0;  // the first folder that could not be read, its status
};

// Every file the arguments stand for, in their order; each folder's entries
// in byte order of their names, a sub-folder's files where its name falls.
// Names that begin with "." (hidden files and folders, such as .git) are
// passed over, and a symbolic link is followed only to a file, so that a
// link to a folder above cannot make the walk endless. A folder that cannot
// be read is reported on standard error and the walk goes on.
CollectionFiles collection_files(const std::vector<const char*>& arguments);

}  // namespace cratewise
