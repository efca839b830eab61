#include "transfer/BlockCopier.h"

#include <algorithm>
#include <cerrno>
#include <sys/sendfile.h>
#include <unistd.h>

namespace {

// Errors that belong to the target: the disk is full, over quota, the file too large.
bool TargetError(int error) {
    return error == ENOSPC || error == EDQUOT || error == EFBIG || error == EROFS;
}

class TSystemCopyCalls final : public TCopyCalls {};

} // namespace

ssize_t TCopyCalls::CopyFileRange(int source, int target, std::size_t count) {
    return ::copy_file_range(source, nullptr, target, nullptr, count, 0);
}

ssize_t TCopyCalls::SendFile(int source, int target, std::size_t count) {
    return ::sendfile(target, source, nullptr, count);
}

ssize_t TCopyCalls::Read(int source, void* buffer, std::size_t count) {
    return ::read(source, buffer, count);
}

ssize_t TCopyCalls::Write(int target, const void* buffer, std::size_t count) {
    return ::write(target, buffer, count);
}

ssize_t TCopyCalls::ReadAt(int fd, void* buffer, std::size_t count, std::int64_t offset) {
    return ::pread(fd, buffer, count, offset);
}

int TCopyCalls::SyncData(int fd) {
    return ::fdatasync(fd);
}

TCopyCalls& SystemCopyCalls() {
    static TSystemCopyCalls calls;
    return calls;
}

TBlockCopier::TBlockCopier(TByteObserver* observer, TCopyCalls& calls)
    : Observer(observer), Calls(calls) {
    if (Observer != nullptr) {
        Chosen = TCopyWay::ReadWrite;
    }
}

// One call of a kernel way, repeated while a signal interrupts it.
ssize_t TBlockCopier::KernelCall(TCopyWay way, int source, int target, std::int64_t size) {
    // sendfile moves at most 0x7ffff000 bytes per call; so does copy_file_range in practice.
    const auto count = static_cast<std::size_t>(std::min<std::int64_t>(size, 0x7ffff000));
    for (;;) {
        const ssize_t n = way == TCopyWay::CopyFileRange
                              ? Calls.CopyFileRange(source, target, count)
                              : Calls.SendFile(source, target, count);
        if (n >= 0 || errno != EINTR) {
            return n;
        }
    }
}

TBlockMove TBlockCopier::Move(int source, int target, std::int64_t size, bool moreExpected) {
    for (TCopyWay way : {TCopyWay::CopyFileRange, TCopyWay::SendFile}) {
        if (Chosen != TCopyWay::Undecided) {
            break;
        }
        // Nothing has moved yet: any failure, or nothing where bytes should be, is this way
        // refusing the pair of files, and the next way is tried.
        const ssize_t n = KernelCall(way, source, target, size);
        if (n > 0 || (n == 0 && !moreExpected)) {
            Chosen = way;
            TBlockMove rest = n < size ? MoveInKernel(source, target, size - n) : TBlockMove{};
            rest.Bytes += n;
            return rest;
        }
    }
    if (Chosen == TCopyWay::Undecided) {
        Chosen = TCopyWay::ReadWrite;
    }
    return Chosen == TCopyWay::ReadWrite ? MoveThroughBuffer(source, target, size)
                                         : MoveInKernel(source, target, size);
}

TBlockMove TBlockCopier::MoveInKernel(int source, int target, std::int64_t size) {
    TBlockMove move;
    while (move.Bytes < size) {
        const ssize_t n = KernelCall(Chosen, source, target, size - move.Bytes);
        if (n < 0) {
            move.Error = errno;
            move.WriteFailed = TargetError(move.Error);
        }
        if (n <= 0) {
            break;
        }
        move.Bytes += n;
    }
    return move;
}

TBlockMove TBlockCopier::MoveThroughBuffer(int source, int target, std::int64_t size) {
    if (!Piece) {
        Piece = std::make_unique_for_overwrite<char[]>(PieceSize);
    }
    TBlockMove move;
    while (move.Bytes < size) {
        const auto want = static_cast<std::size_t>(
            std::min<std::int64_t>(size - move.Bytes, static_cast<std::int64_t>(PieceSize)));
        const ssize_t got = Calls.Read(source, Piece.get(), want);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            move.Error = errno;
        }
        if (got <= 0) {
            break;
        }
        if (Observer != nullptr) {
            Observer->Observe(Piece.get(), static_cast<std::size_t>(got));
        }
        ssize_t written = 0;
        while (written < got) {
            const ssize_t n =
                Calls.Write(target, Piece.get() + written, static_cast<std::size_t>(got - written));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                move.Error = n < 0 ? errno : ENOSPC;
                move.WriteFailed = true;
                move.Bytes += written;
                return move;
            }
            written += n;
        }
        move.Bytes += got;
    }
    return move;
}
