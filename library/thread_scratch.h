// SPDX-License-Identifier: MIT
// Memory a thread keeps from one call to the next (the last walk, the last
// rows, the last identity's work), freed when the thread ends.
//
// It is no thread_local object with a destructor: MinGW-w64's GCC keeps
// thread_local objects in emulated TLS, and a thread's exit may free that
// storage before the destructors of its objects run, which then free
// whatever the freed storage holds by then. So the thread keeps a plain
// pointer, which needs no destructor, and the block is also handed to the
// system's own per-thread key (POSIX threads' keys, Windows' fiber local
// storage), whose destructor is given the pointer itself and reads no
// thread_local storage at all.
#pragma once

#include <cstdlib>
#include <new>
#include <type_traits>

namespace cratewise {

#if defined(_WIN32)
#define CRATEWISE_THREAD_EXIT_CALL __stdcall
#else
#define CRATEWISE_THREAD_EXIT_CALL
#endif

// A per-thread key whose destroy runs with the thread's block, when one was
// handed over, as the thread ends. Never deleted: a thread still running
// when the program ends would lose its block under it.
class ThreadExitKey {
  public:
    using Destroy = void(CRATEWISE_THREAD_EXIT_CALL*)(void*);
    explicit ThreadExitKey(Destroy destroy) noexcept;
    // Hands the calling thread's block to the key; false when the key could
    // not be made or the system has no room for the block's entry.
    bool hand_over(void* block) const noexcept;

  private:
    unsigned long key_ = 0;
    bool made_ = false;
};

// What thread_scratch<T> keeps: a block for each thread that asked.
template <typename T>
class ThreadScratch {
  public:
    static T* get() noexcept {
        T*& mine = block();
        if (mine != nullptr) [[likely]] return mine;
        T* made = new (std::nothrow) T();
        if (made == nullptr) return nullptr;
        if (!key().hand_over(made)) {
            delete made;
            return nullptr;
        }
        mine = made;
        return made;
    }

  private:
    static_assert(std::is_nothrow_default_constructible_v<T>);

    static T*& block() noexcept {
        thread_local T* mine = nullptr;
        static_assert(std::is_trivially_destructible_v<decltype(mine)>);
        return mine;
    }

    static void CRATEWISE_THREAD_EXIT_CALL destroy(void* given) noexcept {
        delete static_cast<T*>(given);
    }

    // The end of the program runs no key's destructor for the thread that
    // ends it, so that thread gives its block back here, as a thread_local
    // object's destructor would: a leak checker then finds nothing left.
    // The key is emptied first, for a system that runs it all the same.
    static void give_back_at_exit() noexcept {
        T*& mine = block();
        T* const given = mine;
        if (given == nullptr) return;
        mine = nullptr;
        key().hand_over(nullptr);
        delete given;
    }

    // Made by the first thread that gets here, the others waiting for it.
    static const ThreadExitKey& key() noexcept {
        static const ThreadExitKey made = [] {
            const ThreadExitKey new_key(&destroy);
            std::atexit(&give_back_at_exit);
            return new_key;
        }();
        return made;
    }
};

// The calling thread's T, made on its first call; null when memory for it
// runs out. Never throws.
template <typename T>
T* thread_scratch() noexcept {
    return ThreadScratch<T>::get();
}

}  // namespace cratewise
