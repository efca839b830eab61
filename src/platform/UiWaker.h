#pragma once

#include <functional>

// How a worker gets the user-interface thread's attention.
//
// When a worker queues a call for the UI thread (TThread::Synchronize) and the UI thread is not
// already looking at that worker's mailbox, the worker calls the waker with `serve`. The waker
// must arrange for `serve()` to run on the UI thread soon, from its event loop, and return at
// once. `serve` owns what it needs: it may run after the job that queued it is gone, and then does
// nothing. It may also run when the call it was meant for has already been served (by WaitFor),
// which is harmless. The waker runs on worker threads and must not throw.
//
// The Qt program installs, once, on the UI thread, before the first job is created:
//
//     SetUiWaker([](std::function<void()> serve) {
//         QMetaObject::invokeMethod(qApp, std::move(serve), Qt::QueuedConnection);
//     });
//
// Tests and benchmarks install their own loop's waker, or none: without a waker, calls are run
// only by TThread::WaitFor and by a direct SyncMailbox::ServePending.
using UiWaker = std::function<void(std::function<void()> serve)>;

// Installs the waker that threads created from now on use. Call it on the UI thread.
void SetUiWaker(UiWaker waker);

// The waker in force (empty when none is installed).
UiWaker CurrentUiWaker();
