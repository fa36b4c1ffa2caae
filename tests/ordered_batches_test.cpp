// SPDX-License-Identifier: MIT
// The commands' work spread over the processors: every item worked once,
// every batch taken once and in order, a failure passed on to the caller,
// and a run that may use one processor alone kept on the calling thread.
#include "commands/ordered_batches.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/platform.h"

#ifdef __linux__
#include <sched.h>
#endif

namespace cratewise {
namespace {

struct Outcome {
    std::vector<int> worked;                // times each item was worked
    std::vector<std::size_t> taken_firsts;  // the first item of each batch, as taken
    std::set<std::thread::id> workers;      // the threads work ran on
};

Outcome run_plan(const BatchPlan& plan) {
    Outcome outcome;
    outcome.worked.assign(plan.count, 0);
    std::vector<std::size_t> slot_first(std::max<std::size_t>(plan.window, 1));
    std::mutex lock;
    work_in_ordered_batches(
        plan,
        [&](std::size_t slot, std::size_t first, std::size_t last) {
            const std::lock_guard<std::mutex> hold(lock);
            for (std::size_t k = first; k < last; ++k) ++outcome.worked[k];
            slot_first[slot] = first;
            outcome.workers.insert(std::this_thread::get_id());
        },
        [&](std::size_t slot) {
            const std::lock_guard<std::mutex> hold(lock);
            outcome.taken_firsts.push_back(slot_first[slot]);
        });
    return outcome;
}

TEST(OrderedBatches, EveryItemWorkedOnceAndEveryBatchTakenInOrder) {
    const std::vector<BatchPlan> plans = {
        {0, 4, 2}, {1, 4, 2}, {7, 1, 1}, {10, 3, 2}, {1000, 7, 3}, {4096, 64, 64}, {100, 0, 0},
    };
    for (const BatchPlan& plan : plans) {
        SCOPED_TRACE(::testing::Message() << plan.count << " items, batches of " << plan.batch_size
                                          << ", window " << plan.window);
        const Outcome outcome = run_plan(plan);
        EXPECT_EQ(outcome.worked, std::vector<int>(plan.count, 1));
        // A size or window of 0 is taken as 1.
        const std::size_t size = plan.batch_size == 0 ? 1 : plan.batch_size;
        std::vector<std::size_t> firsts;
        for (std::size_t first = 0; first < plan.count; first += size) firsts.push_back(first);
        EXPECT_EQ(outcome.taken_firsts, firsts);
    }
}

TEST(OrderedBatches, AFailedBatchEndsTheRunAndIsPassedOn) {
    std::atomic<std::size_t> taken{0};
    const auto work = [](std::size_t, std::size_t first, std::size_t) {
        if (first == 50) throw std::runtime_error("batch 5");
    };
    EXPECT_THROW(work_in_ordered_batches({200, 10, 4}, work, [&](std::size_t) { ++taken; }),
                 std::runtime_error);
    EXPECT_LE(taken.load(), 5u);  // no batch from the failed one on
    taken = 0;
    EXPECT_THROW(work_in_ordered_batches(
                     {200, 10, 4}, [](std::size_t, std::size_t, std::size_t) {},
                     [&](std::size_t) {
                         if (++taken == 3) throw std::runtime_error("taking");
                     }),
                 std::runtime_error);
    EXPECT_EQ(taken.load(), 3u);
}

#ifdef __linux__
// Pinned to one processor (taskset -c N), a run starts no thread to hand
// the batches to: they would only take turns on that processor.
TEST(OrderedBatches, OneUsableProcessorWorksOnTheCallingThread) {
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    int first_cpu = 0;
    while (!CPU_ISSET(first_cpu, &before)) ++first_cpu;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first_cpu, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const unsigned usable = platform::usable_processors();
    const Outcome outcome = run_plan({5000, 16, 8});
    ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
    EXPECT_EQ(usable, 1u);
    EXPECT_EQ(outcome.workers, std::set<std::thread::id>{std::this_thread::get_id()});
    EXPECT_EQ(outcome.worked, std::vector<int>(5000, 1));
    EXPECT_EQ(platform::usable_processors(), static_cast<unsigned>(CPU_COUNT(&before)));
}
#endif

}  // namespace
}  // namespace cratewise
