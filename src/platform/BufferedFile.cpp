#include "platform/BufferedFile.h"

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
std::unordered_set<TBufferedFile*>& OpenStreams() {
    static auto* streams = new std::unordered_set<TBufferedFile*>;
    return *streams;
}

int OpenFlags(TFileMode mode) {
    switch (mode) {
    case TFileMode::Read:
        return O_RDONLY | O_NONBLOCK; // a FIFO or a device must not hold the open
    case TFileMode::Update:
        return O_RDWR;
    case TFileMode::Write:
        return O_WRONLY | O_CREAT | O_TRUNC;
    case TFileMode::Keep:
        return O_RDWR | O_CREAT;
    }
    return O_RDONLY | O_NONBLOCK;
}

int Whence(TSeekOrigin origin) {
    switch (origin) {
    case TSeekOrigin::Begin:
        return SEEK_SET;
    case TSeekOrigin::Current:
        return SEEK_CUR;
    case TSeekOrigin::End:
        return SEEK_END;
    }
    return SEEK_SET;
}

static_assert(sizeof(off_t) == 8, "stream positions must be 64-bit");

} // namespace

TBufferedFile::~TBufferedFile() {
    Close();
}

bool TBufferedFile::Failed() {
    Error = errno;
    return false;
}

bool TBufferedFile::Open(const std::string& path, TFileMode mode) {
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

bool TBufferedFile::IsOpen() const {
    return Fd >= 0;
}

// Repeats a read or a write until `size` bytes are done, the file ends or the call fails.
template <typename TCall> std::size_t TBufferedFile::Repeat(std::size_t size, TCall call) {
    std::size_t done = 0;
    while (Fd >= 0 && done < size) {
        const ssize_t n = call(done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            Failed();
        }
        if (n <= 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return done;
}

std::size_t TBufferedFile::Read(void* buffer, std::size_t size) {
    return Repeat(size, [&](std::size_t done) {
        return ::read(Fd, static_cast<char*>(buffer) + done, size - done);
    });
}

std::size_t TBufferedFile::Write(const void* buffer, std::size_t size) {
    return Repeat(size, [&](std::size_t done) {
        return ::write(Fd, static_cast<const char*>(buffer) + done, size - done);
    });
}

bool TBufferedFile::Seek(std::int64_t offset, TSeekOrigin origin) {
    if (Fd < 0) {
        return false;
    }
    return ::lseek(Fd, static_cast<off_t>(offset), Whence(origin)) >= 0 || Failed();
}

std::int64_t TBufferedFile::Tell() {
    if (Fd < 0) {
        return -1;
    }
    const off_t position = ::lseek(Fd, 0, SEEK_CUR);
    if (position < 0) {
        Failed();
    }
    return static_cast<std::int64_t>(position);
}

bool TBufferedFile::Status(struct stat& status) {
    return Fd >= 0 && (::fstat(Fd, &status) == 0 || Failed());
}

bool TBufferedFile::Flush() {
    return Fd >= 0;
}

bool TBufferedFile::Close() {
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
    for (TBufferedFile* stream : OpenStreams()) {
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
