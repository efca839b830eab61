#pragma once

#include "transfer/SourceReader.h"

#include <sys/stat.h>

class CopyCalls;

// The version a file's status tells.
SourceVersion VersionOf(const struct stat& status);

// A source that is an open file of the machine's own file systems, a mounted share's included:
// read with pread on a descriptor of its own (a duplicate of the one it is given, closed when the
// last read made of it has returned), so a read that hangs on a share never reads through a
// descriptor that was closed and given to another file meanwhile.
class DescriptorReader final : public SourceReader {
public:
    // `calls` must outlive the reader (the system's own do).
    DescriptorReader(int fd, ReadPlan plan, CopyCalls& calls);
    ~DescriptorReader() override;

    // False when the descriptor could not be duplicated; errno tells why.
    bool IsOpen() const { return Fd >= 0; }

    int Version(SourceVersion& version) override;
    std::int64_t ReadAt(std::int64_t offset, void* buffer, std::size_t count) override;
    ReadPlan Plan() const override { return Chosen; }

private:
    const int Fd;
    const ReadPlan Chosen;
    CopyCalls& Calls;
};
