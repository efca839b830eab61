#pragma once

#include <chrono>
#include <functional>

// The threads that run the bodies of workers (TThread), one body at a time each.
//
// A thread whose body has returned waits a while for the next one before it ends, so a queue of
// small files hands each job to the thread of the one before instead of starting a thread per
// file (the start and the end of a thread cost a small copy as much as its opening: in
// big_queue_bench, 20,000 files of 1 KiB went at 1424 files a second with a thread per job and
// at 1616 with the threads kept, means of five runs side by side). A body never waits for
// another: one that hangs in a read from a share that stopped answering keeps its thread, and
// the next body gets a thread that waits for work or, when none does, a new one. Every thread is
// detached from the start and nothing ever joins one; the process may end while one waits or
// runs.
namespace WorkerThreads {

// How long a thread whose body has returned waits for another before it ends.
inline constexpr std::chrono::milliseconds DefaultIdleLimit{2000};

// Runs `body` on a thread that runs nothing else meanwhile and returns at once. `body` is
// destroyed on that thread once it has returned, before the thread takes another.
void Run(std::function<void()> body);

// The threads waiting for a body now, and those alive, waiting or running one.
int Idle();
int Alive();

// For tests: how long the threads that become idle from now on wait for another body.
void UseIdleLimit(std::chrono::milliseconds limit);

} // namespace WorkerThreads
