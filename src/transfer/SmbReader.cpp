/*
 * Puts one mutex around each call into the SMB file and turns its failures into the error numbers
 * a source reader returns.
 */
#include "transfer/SmbReader.h"

#include <cerrno>

bool SmbReader::Open(const SmbAddress& address) {
    const std::lock_guard lock(Lock);
    return File.Open(address);
}

SmbError SmbReader::LastError() {
    const std::lock_guard lock(Lock);
    return File.LastError();
}

bool SmbReader::LoggedIn() {
    const std::lock_guard lock(Lock);
    return File.LoggedIn();
}

int SmbReader::Version(SourceVersion& version) {
    const std::lock_guard lock(Lock);
    if (!File.Refresh()) {
        return File.LastError().Number();
    }
    version.Size = File.Size();
    version.Modified = File.ModifiedTime();
    version.Changed = {};
    return 0;
}

std::int64_t SmbReader::ReadAt(std::int64_t offset, void* buffer, std::size_t count) {
    const std::lock_guard lock(Lock);
    const std::int64_t got = File.ReadAt(offset, buffer, count);
    if (got < 0) {
        // Fetched under the same lock as the read, so no other thread's call comes between; the
        // reader's own LastError() would lock the mutex a second time.
        return -File.LastError().Number();
    }
    return got;
}
