// SPDX-License-Identifier: MIT
// Work on every puzzle of a set, spread over the processor's cores, with
// the results still taken in the set's order. Asking the library for a
// puzzle's problems and identity walks its map, which costs many times
// what finding the puzzles did; a Collection does not change once made,
// so its puzzles may be asked about on several threads at once.
#pragma once

#include <cstddef>
#include <functional>

namespace cratewise {

struct BatchPlan {
    std::size_t count = 0;         // items 0 to count - 1
    std::size_t batch_size = 1024;  // items a batch
    std::size_t window = 64;        // slots: batches worked ahead of the one taken
};

// Calls work(slot, first, last) for each batch [first, last) of the items,
// several at a time on threads of their own (on the calling thread alone
// when the processor has one core), slot being the batch's place in a ring
// of window slots; and take(slot) for each batch in order on the calling
// thread, as soon as that batch is worked. A batch is worked at most a
// window ahead of the one taken, so a slot's results are taken before the
// slot is worked again. An exception thrown by work or take ends the run
// once every thread has stopped, and is rethrown here; no later batch is
// taken.
void work_in_ordered_batches(const BatchPlan& plan,
                             const std::function<void(std::size_t slot, std::size_t first,
                                                      std::size_t last)>& work,
                             const std::function<void(std::size_t slot)>& take);

}  // namespace cratewise
