#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

// The size and times of a source as they stand: a copy made while they change is of no single
// version of the file.
struct SourceVersion {
    std::int64_t Size = 0;
    struct timespec Modified {};
    struct timespec Changed {}; // zero where the source does not tell

    bool operator==(const SourceVersion& other) const;
};

// How a source's bytes are best read, decided by what holds the file (see ReadPlanFor).
struct ReadPlan {
    // False: the kernel moves the bytes (a local file). True: the job reads pieces at offsets
    // into buffers of its own and writes them to the target in order.
    bool InPieces = false;
    std::int64_t PieceBytes = 0; // the most one read asks for
    int FirstReads = 1;          // reads in flight at the start
    int MostReads = 1;           // 1: the source serves one read at a time, more would not help
};

// The job's way into the file it copies from: its size and times, and reads at an offset. A
// local or mounted file is one (DescriptorReader); anything else the job can read at an offset
// (a file on an SMB server) is another. The job holds its reader through a std::shared_ptr, and
// so does each of its reading threads: a reader outlives every read made of it, also one that
// hangs after its job has been let go.
class SourceReader {
public:
    SourceReader() = default;
    SourceReader(const SourceReader&) = delete;
    SourceReader& operator=(const SourceReader&) = delete;
    virtual ~SourceReader() = default;

    // The source's size and times now; 0, or the system's error number when they cannot be told.
    virtual int Version(SourceVersion& version) = 0;

    // Reads up to `count` bytes at `offset` into `buffer`: the bytes read (fewer than asked only
    // at the end of the file or just before an error), 0 at the end, or minus the system's error
    // number. With a Plan() of MostReads above 1 it is called from that many threads at once.
    virtual std::int64_t ReadAt(std::int64_t offset, void* buffer, std::size_t count) = 0;

    // How the job should read this source.
    virtual ReadPlan Plan() const = 0;
};
