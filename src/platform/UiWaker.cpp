/*
 * Keeps one process-wide waker under a mutex; callers get a copy, usable without the lock.
 */
#include "platform/UiWaker.h"

#include <mutex>

namespace {

std::mutex WakerLock;
UiWaker Waker;

} // namespace

void SetUiWaker(UiWaker waker) {
    std::lock_guard lock(WakerLock);
    Waker = std::move(waker);
}

UiWaker CurrentUiWaker() {
    std::lock_guard lock(WakerLock);
    return Waker;
}
