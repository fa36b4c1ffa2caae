// SPDX-License-Identifier: MIT
// The memory a thread keeps from one library call to the next: its own,
// the same block on every call, and given back when the thread ends.
#include "library/thread_scratch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace cratewise {
namespace {

// Counts the blocks alive; a type per test, so that each has blocks of its
// own.
template <int kTest>
struct Counted {
    static inline std::atomic<int> alive{0};
    std::vector<int> held = std::vector<int>(100);  // memory to give back, as a walk holds
    Counted() noexcept { ++alive; }
    ~Counted() { --alive; }
};

TEST(ThreadScratch, EachThreadKeepsItsOwnFromCallToCall) {
    using Block = Counted<0>;
    Block* const mine = thread_scratch<Block>();
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(thread_scratch<Block>(), mine);
    Block* first_there = nullptr;
    Block* again_there = nullptr;
    std::thread([&] {
        first_there = thread_scratch<Block>();
        again_there = thread_scratch<Block>();
    }).join();
    ASSERT_NE(first_there, nullptr);
    EXPECT_NE(first_there, mine);
    EXPECT_EQ(again_there, first_there);
    EXPECT_EQ(thread_scratch<Block>(), mine);
}

// A joined thread has ended, its keys' destructors run: every block but
// this thread's own is given back, however many threads came and went.
TEST(ThreadScratch, AThreadsBlockIsGivenBackAsItEnds) {
    using Block = Counted<1>;
    ASSERT_NE(thread_scratch<Block>(), nullptr);
    ASSERT_EQ(Block::alive, 1);
    for (int round = 0; round < 3; ++round) {
        std::vector<std::thread> threads;
        std::atomic<int> made{0};
        for (int i = 0; i < 4; ++i) {
            threads.emplace_back([&] { made += thread_scratch<Block>() != nullptr; });
        }
        for (std::thread& thread : threads) thread.join();
        EXPECT_EQ(made, 4);
        EXPECT_EQ(Block::alive, 1) << "round " << round;
    }
}

}  // namespace
}  // namespace cratewise
