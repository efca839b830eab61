#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <sys/types.h>

class ReadWindow;
class SourceReader;

// How a job moves its blocks, decided once per job at its first block.
enum class CopyWay {
    Undecided,
    CopyFileRange, // inside the kernel, file to file (same file system, or one that allows it)
    SendFile,      // inside the kernel, from a file's pages to the target
    ReadWrite,     // through a buffer small enough to stay in the processor's cache
    Pieces,        // large reads at offsets, several in flight, written in order (ReadWindow)
};

// What one block's move came to.
struct BlockMove {
    std::int64_t Bytes = 0;   // bytes now in the target, from the source's position on
    int Error = 0;            // the system's error number when the move stopped on one, else 0
    bool WriteFailed = false; // the error (or a write that took nothing) was the target's
    bool Stopped = false;     // nothing moved: a stop came while the first bytes were awaited
};

// Sees every byte that passes on the read/write way, in order.
class ByteObserver {
public:
    virtual void Observe(const char* bytes, std::size_t size) = 0;

protected:
    ~ByteObserver() = default;
};

// The system calls a copier makes, each at the descriptors' own positions and answering as the
// system call does (-1 with errno set on a failure). Tests put in calls that fail.
class CopyCalls {
public:
    virtual ssize_t CopyFileRange(int source, int target, std::size_t count);
    virtual ssize_t SendFile(int source, int target, std::size_t count);
    virtual ssize_t Read(int source, void* buffer, std::size_t count);
    virtual ssize_t Write(int target, const void* buffer, std::size_t count);
    // At an offset, leaving the position as it is: the check of a copy's bytes.
    virtual ssize_t ReadAt(int fd, void* buffer, std::size_t count, std::int64_t offset);
    // Puts the file's data on the disk (fdatasync); 0, or -1 with errno set.
    virtual int SyncData(int fd);

protected:
    ~CopyCalls() = default;
};

// The system's own calls; one object for the whole program.
CopyCalls& SystemCopyCalls();

// Writes `size` bytes to `target` at its position, for as long as it takes them: the bytes
// written, all of them, or fewer with `error` set to why (ENOSPC for a write that took nothing).
std::int64_t WriteWhole(CopyCalls& calls, int target, const char* bytes, std::int64_t size,
                        int& error);

// Moves blocks from a source descriptor's position to a target descriptor's position, both of
// which it advances. It tries copy_file_range, then sendfile, then read/write at the first
// block, and keeps the first way that moves bytes for the pair of files: a kernel way that fails
// before it has moved anything, whatever its error (a sandbox answers EPERM, a network file system
// EACCES or ENOTTY), leaves the copy to the next way; one that fails after bytes have moved fails
// the copy. With an observer it always reads and writes, so that the observer sees the bytes.
class BlockCopier final {
public:
    static constexpr std::size_t PieceSize = 256 * 1024;

    explicit BlockCopier(ByteObserver* observer = nullptr, CopyCalls& calls = SystemCopyCalls());
    ~BlockCopier();
    BlockCopier(const BlockCopier&) = delete;
    BlockCopier& operator=(const BlockCopier&) = delete;

    // Moves up to `size` bytes; fewer at the source's end or on an error. `moreExpected` says that
    // the source should hold more bytes: a kernel way that answers nothing at the first block is
    // then taken as refused, not as the end of the file.
    BlockMove Move(int source, int target, std::int64_t size, bool moreExpected);

    // From now on the source's bytes come through `reader` (MoveFrom), in pieces with several
    // reads in flight where the reader's plan allows; the kernel no longer moves them.
    void ReadThrough(std::shared_ptr<SourceReader> reader);
    bool ReadsInPieces() const { return Window != nullptr; }
    // On that way: moves up to `size` bytes from `position` of the reader's source to the target's
    // position, as Move does. `paced`: a limit is in force (the pieces read ahead are then no
    // larger than the block).
    BlockMove MoveFrom(std::int64_t position, int target, std::int64_t size, bool paced);
    // Reads in flight on the Pieces way; 0 on the others.
    int ReadsInFlight() const;

    // A block moves in pieces of what the source delivers in about a quarter of a second at the
    // rate the pieces before it took; between two pieces `stopped` is asked, and a block stops
    // early (with the bytes moved so far) when it answers true. So a stop is served within about
    // a quarter of a second on a slow source, whatever the block size.
    void StopWhen(std::function<bool()> stopped) { Stopped = std::move(stopped); }
    static constexpr std::int64_t FirstPiece = 64 * 1024;

    CopyWay Way() const { return Chosen; }
    CopyCalls& SystemCalls() const { return Calls; }

private:
    ssize_t KernelCall(CopyWay way, int source, int target, std::int64_t size);
    // Learns the source's rate from a piece of `bytes` that took `nanoseconds`.
    void Measured(std::int64_t bytes, std::int64_t nanoseconds);
    bool StopNow() const { return Stopped && Stopped(); }
    BlockMove MoveInKernel(int source, int target, std::int64_t size);
    BlockMove MoveThroughBuffer(int source, int target, std::int64_t size);

    ByteObserver* const Observer;
    CopyCalls& Calls;
    CopyWay Chosen = CopyWay::Undecided;
    std::function<bool()> Stopped;
    std::int64_t PieceLimit = FirstPiece;
    std::unique_ptr<char[]> Piece;
    std::unique_ptr<ReadWindow> Window;
};
