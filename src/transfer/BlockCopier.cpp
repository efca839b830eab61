/*
 * Moves a file's bytes block by block between two descriptors and settles, at the first block, on
 * the way to do it. Move probes the kernel ways through KernelCall, keeps the first that works in
 * Chosen and sends later blocks straight to MoveInKernel or MoveThroughBuffer. Both time their
 * calls and feed Measured, whose PieceLimit carries over from block to block and bounds the next
 * call. System calls go through CopyCalls, so another object can take the kernel's place.
 * ReadThrough must come before MoveFrom, which hands the block to Window.
 */
#include "transfer/BlockCopier.h"

#include "transfer/ReadWindow.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <sys/sendfile.h>
#include <unistd.h>

namespace {

// Errors that belong to the target: the disk is full, over quota, the file too large.
bool TargetError(int error) {
    // A kernel call reports one errno for both files, so the number itself has to tell the side;
    // anything else, EIO included, is counted as the source's.
    return error == ENOSPC || error == EDQUOT || error == EFBIG || error == EROFS;
}

// CopyCalls has a protected destructor, so an object with static lifetime needs this derived
// class.
class KernelCopyCalls final : public CopyCalls {};

using SteadyTime = std::chrono::steady_clock;

std::int64_t NanosecondsSince(SteadyTime::time_point start) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyTime::now() - start).count();
}

// sendfile moves at most 0x7ffff000 bytes per call; so does copy_file_range in practice.
constexpr std::int64_t LargestCall = 0x7ffff000;

} // namespace

ssize_t CopyCalls::CopyFileRange(int source, int target, std::size_t count) {
    // Null offsets make the kernel use and advance both descriptors' own positions, which is how
    // one call continues where the last ended.
    return ::copy_file_range(source, nullptr, target, nullptr, count, 0);
}

ssize_t CopyCalls::SendFile(int source, int target, std::size_t count) {
    return ::sendfile(target, source, nullptr, count);
}

ssize_t CopyCalls::Read(int source, void* buffer, std::size_t count) {
    return ::read(source, buffer, count);
}

ssize_t CopyCalls::Write(int target, const void* buffer, std::size_t count) {
    return ::write(target, buffer, count);
}

ssize_t CopyCalls::ReadAt(int fd, void* buffer, std::size_t count, std::int64_t offset) {
    return ::pread(fd, buffer, count, offset);
}

int CopyCalls::SyncData(int fd) {
    return ::fdatasync(fd);
}

CopyCalls& SystemCopyCalls() {
    static KernelCopyCalls calls;
    return calls;
}

std::int64_t WriteWhole(CopyCalls& calls, int target, const char* bytes, std::int64_t size,
                        int& error) {
    std::int64_t written = 0;
    while (written < size) {
        const ssize_t n =
            calls.Write(target, bytes + written, static_cast<std::size_t>(size - written));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // errno means nothing after a write that returned 0, so that case gets ENOSPC; without
            // leaving here the loop could spin on it.
            error = n < 0 ? errno : ENOSPC;
            break;
        }
        written += n;
    }
    return written;
}

BlockCopier::BlockCopier(ByteObserver* observer, CopyCalls& calls)
    : Observer(observer), Calls(calls) {
    if (Observer != nullptr) {
        Chosen = CopyWay::ReadWrite;
    }
}

// Defined here because the header only declares ReadWindow, and unique_ptr needs the complete type
// to delete it.
BlockCopier::~BlockCopier() = default;

void BlockCopier::ReadThrough(std::shared_ptr<SourceReader> reader) {
    Window = std::make_unique<ReadWindow>(std::move(reader), Calls, Observer);
    Chosen = CopyWay::Pieces;
}

int BlockCopier::ReadsInFlight() const {
    return Window ? Window->Reads() : 0;
}

// One call of a kernel way, repeated while a signal interrupts it.
ssize_t BlockCopier::KernelCall(CopyWay way, int source, int target, std::int64_t size) {
    const auto count = static_cast<std::size_t>(std::min(size, PieceLimit));
    for (;;) {
        const SteadyTime::time_point start = SteadyTime::now();
        const ssize_t n = way == CopyWay::CopyFileRange ? Calls.CopyFileRange(source, target, count)
                                                        : Calls.SendFile(source, target, count);
        if (n > 0) {
            Measured(n, NanosecondsSince(start));
        }
        if (n >= 0 || errno != EINTR) {
            return n;
        }
    }
}

void BlockCopier::Measured(std::int64_t bytes, std::int64_t nanoseconds) {
    // A piece too quick to time tells only that the source is fast: the next one may be larger.
    const std::int64_t quarter =
        nanoseconds < 1000000
            ? PieceLimit * 4
            : static_cast<std::int64_t>(static_cast<double>(bytes) * 2.5e8 / double(nanoseconds));
    // 65536 bytes in 10 ms give 65536 * 2.5e8 / 1e7 = 1638400 bytes for the next quarter second.
    // The lower bound keeps a slow source from shrinking the pieces further: 65536 bytes in one
    // second give 16384, which is raised to 65536.
    PieceLimit = std::clamp(quarter, FirstPiece, LargestCall);
}

BlockMove BlockCopier::MoveFrom(std::int64_t position, int target, std::int64_t size, bool paced) {
    return Window->Move(position, target, size, Stopped, paced);
}

BlockMove BlockCopier::Move(int source, int target, std::int64_t size, bool moreExpected) {
    for (CopyWay way : {CopyWay::CopyFileRange, CopyWay::SendFile}) {
        if (Chosen != CopyWay::Undecided) {
            break;
        }
        // Nothing has moved yet: any failure, or nothing where bytes should be, is this way
        // refusing the pair of files, and the next way is tried.
        const ssize_t n = KernelCall(way, source, target, size);
        if (n > 0 || (n == 0 && !moreExpected)) {
            Chosen = way;
            // The first call may fall short of the block, so the rest follows at once in the
            // chosen way and the bytes already moved are added. An error in the rest is final; no
            // other way is tried.
            BlockMove rest = n < size ? MoveInKernel(source, target, size - n) : BlockMove{};
            rest.Bytes += n;
            return rest;
        }
    }
    if (Chosen == CopyWay::Undecided) {
        Chosen = CopyWay::ReadWrite;
    }
    return Chosen == CopyWay::ReadWrite ? MoveThroughBuffer(source, target, size)
                                        : MoveInKernel(source, target, size);
}

BlockMove BlockCopier::MoveInKernel(int source, int target, std::int64_t size) {
    BlockMove move;
    while (move.Bytes < size) {
        // The first piece goes without asking, so a block that was started moves something unless
        // the source ends or a call fails.
        if (move.Bytes > 0 && StopNow()) {
            break; // the window waits: the rest of the block comes with the next start
        }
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

BlockMove BlockCopier::MoveThroughBuffer(int source, int target, std::int64_t size) {
    if (!Piece) {
        Piece = std::make_unique_for_overwrite<char[]>(PieceSize);
    }
    BlockMove move;
    while (move.Bytes < size) {
        if (move.Bytes > 0 && StopNow()) {
            break;
        }
        const auto want = static_cast<std::size_t>(
            std::min({size - move.Bytes, static_cast<std::int64_t>(PieceSize), PieceLimit}));
        // Only the read is timed here, whereas a kernel call's time covers the target's side too.
        const SteadyTime::time_point start = SteadyTime::now();
        const ssize_t got = Calls.Read(source, Piece.get(), want);
        if (got > 0) {
            Measured(got, NanosecondsSince(start));
        }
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
        const std::int64_t written = WriteWhole(Calls, target, Piece.get(), got, move.Error);
        move.Bytes += written;
        // Bytes counts only what reached the target, although the source position and the observer
        // are already past the whole piece.
        if (written < got) {
            move.WriteFailed = true;
            return move;
        }
    }
    return move;
}
