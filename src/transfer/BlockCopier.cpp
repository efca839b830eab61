#include "transfer/BlockCopier.h"

#include <algorithm>
#include <cerrno>
#include <sys/sendfile.h>
#include <unistd.h>

namespace {

// The answers with which a kernel way refuses a pair of files rather than failing a copy.
bool Refused(int error) {
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP ||
           error == ENOTSUP || error == EBADF;
}

// Errors that belong to the target: the disk is full, over quota, the file too large.
bool TargetError(int error) {
    return error == ENOSPC || error == EDQUOT || error == EFBIG || error == EROFS;
}

// One call of a kernel way; the answer of copy_file_range or sendfile.
ssize_t KernelCall(TCopyWay way, int source, int target, std::int64_t size) {
    // sendfile moves at most 0x7ffff000 bytes per call; so does copy_file_range in practice.
    const auto count = static_cast<std::size_t>(std::min<std::int64_t>(size, 0x7ffff000));
    if (way == TCopyWay::CopyFileRange) {
        return ::copy_file_range(source, nullptr, target, nullptr, count, 0);
    }
    return ::sendfile(target, source, nullptr, count);
}

} // namespace

TBlockCopier::TBlockCopier(TByteObserver* observer) : Observer(observer) {
    if (Observer != nullptr) {
        Chosen = TCopyWay::ReadWrite;
    }
}

TBlockMove TBlockCopier::Move(int source, int target, std::int64_t size, bool moreExpected) {
    for (TCopyWay way : {TCopyWay::CopyFileRange, TCopyWay::SendFile}) {
        if (Chosen != TCopyWay::Undecided) {
            break;
        }
        const ssize_t n = KernelCall(way, source, target, size);
        const int error = errno;
        if (n > 0 || (n == 0 && !moreExpected)) {
            Chosen = way;
            TBlockMove rest = n < size ? MoveInKernel(source, target, size - n) : TBlockMove{};
            rest.Bytes += n;
            return rest;
        }
        if (n < 0 && !Refused(error)) {
            Chosen = way; // a real failure of a way that works for these files
            return {0, error, TargetError(error)};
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
        if (n < 0 && errno == EINTR) {
            continue;
        }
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
        const ssize_t got = ::read(source, Piece.get(), want);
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
                ::write(target, Piece.get() + written, static_cast<std::size_t>(got - written));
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
