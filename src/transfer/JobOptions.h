#pragma once

#include <cstdint>
#include <memory>

class CopyCalls;
class JobLogins;

// What the creator of a transfer job chooses beyond the files and the pacing.
struct JobOptions {
    // After a completed copy, read the target back from the disk and compare it with the source.
    bool Verify = false;
    // Hold the worker in every progress notification until the UI thread has run it, instead of
    // posting it. For a receiver that must see every block.
    bool WaitForProgress = false;
    // Go on at least this many bytes before the end of an existing target, where more than the
    // usual margin may be wrong: after a read error, one block of the job that failed.
    std::int64_t ResumeMargin = 0;
    // Copy from 0 whatever the target holds: the last copy of this file was found to differ from
    // its source, so nothing of the target can be trusted.
    bool FromStart = false;
    // A completed copy's data is only started on its way to the disk, not waited for: the creator
    // puts several copies on the disk with one wait (small files) before it counts them done.
    // Without it the job waits for the disk (fdatasync) before it reports the completion.
    bool SyncLater = false;
    // Move the blocks inside the kernel whatever file system holds the source, as every source
    // was copied before a mounted share was read in pieces; the benchmark compares the two.
    bool KernelCopy = false;
    // The system calls that move the blocks; none: the system's own. Must outlive the job.
    CopyCalls* Calls = nullptr;
    // Where the login of an SMB source comes from; none: guests and tickets only. Shared, since a
    // job let go while it hung may still ask once its creator is gone.
    std::shared_ptr<JobLogins> Logins = nullptr;
};
