#include "platform/FileStream.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/types.h>
#include <unistd.h>
#include <unordered_set>

namespace {

// The open streams, for CloseAllStreams. Never destroyed: a worker left running at the end of
// the program may still close its stream while the process goes down.
std::mutex& OpenStreamsLock() {
    static auto* lock = new std::mutex;
    return *lock;
}
std::unordered_set<FileStream*>& OpenStreams() {
    static auto* streams = new std::unordered_set<FileStream*>;
    return *streams;
}

int OpenFlags(FileMode mode) {
    switch (mode) {
    case FileMode::Read:
        return O_RDONLY | O_NONBLOCK; // a FIFO or a device must not hold the open
    case FileMode::Update:
        return O_RDWR;
    case FileMode::Write:
        return O_WRONLY | O_CREAT | O_TRUNC;
    case FileMode::Keep:
        return O_RDWR | O_CREAT;
    }
    return O_RDONLY | O_NONBLOCK;
}

int Whence(SeekOrigin origin) {
    switch (origin) {
    case SeekOrigin::Begin:
        return SEEK_SET;
    case SeekOrigin::Current:
        return SEEK_CUR;
    case SeekOrigin::End:
        return SEEK_END;
    }
    return SEEK_SET;
}

static_assert(sizeof(off_t) == 8, "stream positions must be 64-bit");

} // namespace

FileStream::~FileStream() {
    Close();
}

bool FileStream::Failed() {
    Error = errno;
    return false;
}

bool FileStream::Open(const std::string& path, FileMode mode) {
    Close();
    Error = 0;
    int fd = -1;
    do {
        fd = ::open(path.c_str(), OpenFlags(mode) | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return Failed();
    }
    std::lock_guard lock(OpenStreamsLock());
    Fd = fd;
    OpenStreams().insert(this);
    return true;
}

bool FileStream::IsOpen() const {
    return Fd >= 0;
}

bool FileStream::Seek(std::int64_t offset, SeekOrigin origin) {
    if (Fd < 0) {
        return false;
    }
    return ::lseek(Fd, static_cast<off_t>(offset), Whence(origin)) >= 0 || Failed();
}

bool FileStream::Status(struct stat& status) {
    return Fd >= 0 && (::fstat(Fd, &status) == 0 || Failed());
}

bool FileStream::Close() {
    int fd = -1;
    {
        std::lock_guard lock(OpenStreamsLock());
        if (Fd < 0) {
            return true;
        }
        fd = Fd;
        Fd = -1;
        OpenStreams().erase(this);
    }
    // Linux releases the descriptor even when close fails; it must not be closed again.
    return ::close(fd) == 0 || Failed();
}

void CloseAllStreams() {
    std::lock_guard lock(OpenStreamsLock());
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    for (FileStream* stream : OpenStreams()) {
        // A stream that is only read is left open: no late read of it writes anything, and on a
        // share whose server is gone (FUSE above all) giving its descriptor up waits for that
        // server, which would hold the end of the program.
        const int flags = ::fcntl(stream->Fd, F_GETFL);
        if (null >= 0 && flags >= 0 && (flags & O_ACCMODE) != O_RDONLY) {
            ::dup3(null, stream->Fd, O_CLOEXEC);
        }
    }
    if (null >= 0) {
        ::close(null);
    }
}
