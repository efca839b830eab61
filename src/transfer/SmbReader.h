#pragma once

#include "platform/smb/SmbFile.h"
#include "transfer/SourceReader.h"

#include <mutex>

// A source on an SMB server, read through libsmbclient (SmbFile): the job opens it on its worker
// and reads it in pieces through its ReadWindow. The library serves one call at a time in the
// process, so two reads in flight do not fill the link more than one; the second only starts the
// moment the first has returned, while the job writes the first one out. One large read is many
// requests in flight, and the piece size is what keeps the link full: bench/shares measured a
// read of 32 MiB at 5 ms each way as fast as smbclient, one of 16 MiB a fifth slower. The window
// starts at a quarter of the largest piece and then reads a quarter second of the link at a time,
// so the pieces held (two) stay half a second of the link at most. Every call takes the reader's
// lock: the file's context belongs to one thread at a time.
class SmbReader final : public SourceReader {
public:
    static constexpr std::int64_t LargestPiece = 128 * 1024 * 1024;

    explicit SmbReader(SmbFileOptions options) : File(options) {}

    // Opens the file, logging in as SmbFile does; false with LastError() set.
    bool Open(const SmbAddress& address);
    SmbError LastError();
    // The server let a login in, not a guest: the login was right.
    bool LoggedIn();

    int Version(SourceVersion& version) override;
    std::int64_t ReadAt(std::int64_t offset, void* buffer, std::size_t count) override;
    ReadPlan Plan() const override { return {true, LargestPiece, 2, 2}; }

private:
    std::mutex Lock;
    SmbFile File;
};
