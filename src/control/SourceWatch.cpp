#include "control/SourceWatch.h"

#include "platform/UiWaker.h"
#include "transfer/Downloadthread.h"

#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

bool SourceAnswers(const std::string& source, const std::string& target) {
    // Where the job would go on: the target's end less the bytes it copies again.
    std::int64_t offset = 0;
    struct stat targetStatus {};
    if (::stat(target.c_str(), &targetStatus) == 0 &&
        targetStatus.st_size > TDownloadThread::ResumeMargin) {
        offset = targetStatus.st_size - TDownloadThread::ResumeMargin;
    }
    // O_NONBLOCK: a FIFO put where the source was must not hold this thread for good.
    const int fd = ::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return false;
    }
    struct stat sourceStatus {};
    bool back = ::fstat(fd, &sourceStatus) == 0 && S_ISREG(sourceStatus.st_mode);
    if (back && sourceStatus.st_size > offset) {
        char byte = 0;
        back = ::pread(fd, &byte, 1, offset) == 1;
    }
    // A source that now ends before the offset opens all the same: the job finds out the rest.
    ::close(fd);
    return back;
}

struct TSourceWatch::Shared {
    explicit Shared(TUiWaker waker) : Waker(std::move(waker)) {}

    const TUiWaker Waker;
    mutable std::mutex Lock;
    std::uint64_t Generation = 0; // a newer one drops the answers of older checks
    bool Busy = false;
    std::int64_t Answers = 0;
};

TSourceWatch::TSourceWatch() : State(std::make_shared<Shared>(CurrentUiWaker())) {}

TSourceWatch::~TSourceWatch() {
    Cancel();
}

void TSourceWatch::Start(std::string source, std::string target,
                         std::function<void(bool back)> answered) {
    std::uint64_t generation = 0;
    {
        const std::lock_guard lock(State->Lock);
        if (State->Busy || !State->Waker) {
            return;
        }
        State->Busy = true;
        generation = State->Generation;
    }
    std::thread([state = State, check = Asking, source = std::move(source),
                 target = std::move(target), answered = std::move(answered), generation] {
        const bool back = check(source, target);
        {
            const std::lock_guard lock(state->Lock);
            state->Busy = false;
        }
        state->Waker([state, answered, generation, back] {
            // On the UI thread, as are Cancel and the watch's end: nothing can come between.
            {
                const std::lock_guard lock(state->Lock);
                ++state->Answers;
                if (state->Generation != generation) {
                    return;
                }
            }
            answered(back);
        });
    }).detach();
}

void TSourceWatch::Cancel() {
    const std::lock_guard lock(State->Lock);
    ++State->Generation;
}

bool TSourceWatch::Busy() const {
    const std::lock_guard lock(State->Lock);
    return State->Busy;
}

std::int64_t TSourceWatch::Answers() const {
    const std::lock_guard lock(State->Lock);
    return State->Answers;
}
