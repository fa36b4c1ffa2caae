// SPDX-License-Identifier: MIT
#include "ordered_batches.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "platform.h"

namespace cratewise {
namespace {

// The batches are handed out in order, at most a window ahead of the
// one the calling thread takes next, so that a slot is worked again only
// after its results were taken.
class BatchQueue {
  public:
    BatchQueue(const BatchPlan& plan, std::size_t batch_size, std::size_t window)
        : plan_(plan),
          batch_size_(batch_size),
          window_(window),
          batches_((plan.count + batch_size - 1) / batch_size),
          worked_(window, false) {}

    std::size_t batches() const { return batches_; }

    void work_all(const std::function<void(std::size_t, std::size_t, std::size_t)>& work) {
        std::unique_lock<std::mutex> hold(lock_);
        for (;;) {
            room_.wait(hold,
                       [&] { return stop_ || next_ >= batches_ || next_ < taken_ + window_; });
            if (stop_ || next_ >= batches_) return;
            const std::size_t batch = next_++;
            hold.unlock();
            const std::size_t first = batch * batch_size_;
            std::exception_ptr thrown;
            try {
                work(batch % window_, first, std::min(first + batch_size_, plan_.count));
            } catch (...) {
                thrown = std::current_exception();
            }
            hold.lock();
            if (thrown && !failure_) failure_ = thrown;
            if (thrown) stop_ = true;
            worked_[batch % window_] = true;
            done_.notify_all();
            if (thrown) room_.notify_all();
        }
    }

    // Waits for the batch; false when the run stopped first.
    bool wait_for(std::size_t batch) {
        std::unique_lock<std::mutex> hold(lock_);
        done_.wait(hold, [&] { return stop_ || worked_[batch % window_]; });
        return !stop_;
    }

    void mark_taken(std::size_t batch) {
        const std::lock_guard<std::mutex> hold(lock_);
        worked_[batch % window_] = false;
        ++taken_;
        room_.notify_all();
    }

    // Ends the run early: the threads stop after the batch they are on.
    void stop() {
        const std::lock_guard<std::mutex> hold(lock_);
        stop_ = true;
        room_.notify_all();
    }

    std::exception_ptr failure() {
        const std::lock_guard<std::mutex> hold(lock_);
        return failure_;
    }

  private:
    const BatchPlan plan_;
    const std::size_t batch_size_;
    const std::size_t window_;
    const std::size_t batches_;
    std::mutex lock_;
    std::condition_variable room_;  // a batch may be handed out
    std::condition_variable done_;  // a batch was worked
    std::vector<bool> worked_;      // by slot
    std::size_t next_ = 0;          // the next batch to hand out
    std::size_t taken_ = 0;         // batches whose results were taken
    bool stop_ = false;
    std::exception_ptr failure_;
};

}  // namespace

void work_in_ordered_batches(const BatchPlan& plan,
                             const std::function<void(std::size_t, std::size_t, std::size_t)>& work,
                             const std::function<void(std::size_t)>& take) {
    const std::size_t batch_size = std::max<std::size_t>(plan.batch_size, 1);
    const std::size_t window = std::max<std::size_t>(plan.window, 1);
    BatchQueue queue(plan, batch_size, window);
    if (queue.batches() == 0) return;
    // The processors this run may use, not all the machine has: pinned to
    // one, the batches are worked here, with no threads to hand them over.
    const std::size_t cores = platform::usable_processors();
    const std::size_t thread_count = std::min(cores, queue.batches());
    std::vector<std::thread> threads;
    if (thread_count > 1) {
        try {
            for (std::size_t i = 0; i < thread_count; ++i) {
                threads.emplace_back([&] { queue.work_all(work); });
            }
        } catch (...) {
            // Fewer threads than asked for (none to be had, or no memory
            // for one) only make the run slower.
        }
    }
    // Without a thread of its own (one core, or none could be started) the
    // calling thread works each batch itself before it takes it.
    const bool alone = threads.empty();
    std::exception_ptr taking_failed;
    for (std::size_t batch = 0; batch < queue.batches(); ++batch) {
        if (alone) {
            const std::size_t first = batch * batch_size;
            work(batch % window, first, std::min(first + batch_size, plan.count));
            take(batch % window);
            continue;
        }
        if (!queue.wait_for(batch)) break;
        try {
            take(batch % window);
        } catch (...) {
            taking_failed = std::current_exception();
            queue.stop();
            break;
        }
        queue.mark_taken(batch);
    }
    for (std::thread& thread : threads) thread.join();
    if (taking_failed) std::rethrow_exception(taking_failed);
    if (const std::exception_ptr failure = queue.failure()) std::rethrow_exception(failure);
}

}  // namespace cratewise
