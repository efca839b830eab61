#include "platform/UiWaker.h"

#include <mutex>

namespace {

std::mutex WakerLock;
TUiWaker Waker;

} // namespace

void SetUiWaker(TUiWaker waker) {
    std::lock_guard lock(WakerLock);
    Waker = std::move(waker);
}

TUiWaker CurrentUiWaker() {
    std::lock_guard lock(WakerLock);
    return Waker;
}
