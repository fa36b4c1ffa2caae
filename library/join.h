// SPDX-License-Identifier: MIT
// Joining puzzle files back into one set: the inverse of the split, held to
// it by running the split's own analysis on the joined text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cratewise {

// Joins the texts, each a file the split wrote or a lone puzzle, into one
// set whose split gives back every text byte for byte and in order: the
// leading lines all texts share above their maps once (the longest such run
// that keeps every text), then each text's rest, with a blank line in the
// line-end style of the text above between two of them (two where notes
// would stand one blank line above a map with no title). True with joined
// filled; false, with refused the index of the first text that no join
// gives back, when there is none. Throws NoMemory or std::bad_alloc when
// memory runs out.
bool join_texts(const std::vector<std::string_view>& texts, std::string& joined,
                std::size_t& refused);

// The longest a join of texts of these lengths can be: the texts and two
// blank lines of two bytes each between two of them. False when that does not
// fit in a size_t.
bool join_length_bound(const std::vector<std::string_view>& texts, std::size_t& bound);

}  // namespace cratewise
