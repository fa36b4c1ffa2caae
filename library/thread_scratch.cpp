// SPDX-License-Identifier: MIT
#include "thread_scratch.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <pthread.h>
#endif

namespace cratewise {

#if defined(_WIN32)

// Fiber local storage rather than TLS: only its entries have a callback,
// which Windows runs as each thread that set one ends.
ThreadExitKey::ThreadExitKey(Destroy destroy) noexcept {
    const DWORD index = FlsAlloc(destroy);
    made_ = index != FLS_OUT_OF_INDEXES;
    key_ = index;
}

bool ThreadExitKey::hand_over(void* block) const noexcept {
    return made_ && FlsSetValue(static_cast<DWORD>(key_), block) != 0;
}

#else

static_assert(sizeof(pthread_key_t) <= sizeof(unsigned long));

ThreadExitKey::ThreadExitKey(Destroy destroy) noexcept {
    pthread_key_t key{};
    made_ = pthread_key_create(&key, destroy) == 0;
    key_ = static_cast<unsigned long>(key);
}

bool ThreadExitKey::hand_over(void* block) const noexcept {
    return made_ && pthread_setspecific(static_cast<pthread_key_t>(key_), block) == 0;
}

#endif

}  // namespace cratewise
