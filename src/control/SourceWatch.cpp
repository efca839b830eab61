#include "control/SourceWatch.h"

#include "platform/smb/SmbAddress.h"
#include "platform/smb/SmbFile.h"
#include "platform/volumes/VolumeAsks.h"
#include "transfer/Downloadthread.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A server that answers is back, whether or not it lets a guest in: the job logs in as it would.
bool ServerAnswers(const SmbAddress& address) {
    SmbFile file({.TimeoutMs = 2000, .Logins = nullptr});
    return file.Open(address) || file.LastError().Errno == EACCES ||
           file.LastError().Errno == EPERM;
}

} // namespace

bool SourceAnswers(const std::string& source, const std::string& target) {
    if (IsSmbAddress(source)) {
        const std::optional<SmbAddress> address = ParseSmbAddress(source, nullptr);
        return address && ServerAnswers(*address);
    }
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

namespace {

// Where a check counts as hung: the server of an address, the volume of a path.
QByteArray QuestionsKey(const std::string& source) {
    if (IsSmbAddress(source)) {
        if (const std::optional<SmbAddress> address = ParseSmbAddress(source, nullptr)) {
            return QByteArray::fromStdString(address->ServerText());
        }
    }
    return VolumeOf(QByteArray::fromStdString(source));
}

} // namespace

void SourceWatch::Start(const std::string& source, const std::string& target,
                        std::function<void()> answered) {
    if (Asked) {
        return;
    }
    Asked = true;
    AskOffThread<bool>(
        &Receiver, QuestionsKey(source),
        [check = Asking, source, target] { return check(source, target); }, Limit,
        [this, generation = Generation, answered = std::move(answered)](std::optional<bool> back) {
            Asked = false;
            ++Answered;
            if (generation == Generation && back.value_or(false)) {
                answered();
            }
        });
}
