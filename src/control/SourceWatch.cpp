#include "control/SourceWatch.h"

#include "platform/volumes/VolumeAsks.h"
#include "transfer/Downloadthread.h"

#include <fcntl.h>
#include <sys/stat.h>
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

void SourceWatch::Start(const std::string& source, const std::string& target,
                        std::function<void()> answered) {
    if (Asked) {
        return;
    }
    Asked = true;
    AskOffThread<bool>(
        &Receiver, VolumeOf(QByteArray::fromStdString(source)),
        [check = Asking, source, target] { return check(source, target); }, Limit,
        [this, generation = Generation, answered = std::move(answered)](std::optional<bool> back) {
            Asked = false;
            ++Answered;
            if (generation == Generation && back.value_or(false)) {
                answered();
            }
        });
}
