// A job's source on an SMB server: opened with the logins its creator gives, read through an
// SmbReader in pieces, and where no login can be had, read through the share's gvfs mount.
#include "platform/smb/GvfsMount.h"
#include "transfer/Downloadthread.h"
#include "transfer/JobLogins.h"
#include "transfer/SmbReader.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace {

// The longest the server may take to answer one request before the read counts as failed: a
// server that stops answering is a read error, never a hang.
constexpr int AnswerLimitMs = 10000;

// Hands the library the creator's logins, and keeps the last request it was asked: whether the
// server refused the login given last.
class AskedLogins final : public SmbLogins {
public:
    explicit AskedLogins(JobLogins* given) : Given(given) {}
    bool Login(const SmbLoginRequest& request, SmbLogin& login) override {
        Last = request;
        return Given != nullptr && Given->Login(request, login);
    }
    JobLogins* const Given;
    SmbLoginRequest Last;
};

} // namespace

bool TDownloadThread::OpenSource(std::int64_t& totalSize) {
    if (IsSmbAddress(SourceName)) {
        return OpenServerSource(totalSize);
    }
    return OpenLocalSource(SourceName, totalSize);
}

bool TDownloadThread::OpenServerSource(std::int64_t& totalSize) {
    SmbAddressError unreadable;
    const std::optional<SmbAddress> address = ParseSmbAddress(SourceName, &unreadable);
    if (!address) {
        return Fail(TransferReason::SourceOpen, EINVAL, SourceName);
    }
    AskedLogins logins(Options.Logins.get());
    auto reader =
        std::make_shared<SmbReader>(SmbFileOptions{.TimeoutMs = AnswerLimitMs, .Logins = &logins});
    if (!reader->Open(*address)) {
        const int error = reader->LastError().Errno;
        if (IsSmbRefusal(error)) {
            SmbLoginRequest asked = logins.Last;
            if (asked.Server.empty()) { // no login was asked for: guests only
                asked = {address->Server, address->Share, address->Domain,
                         address->User,   false,          address->Port};
            }
            return ServerRefused(*address, asked, totalSize);
        }
        return Fail(TransferReason::SourceOpen, error != 0 ? error : EIO, SourceName);
    }
    if (reader->LoggedIn() && Options.Logins) {
        Options.Logins->LetIn(logins.Last);
    }
    SourceVersion version;
    if (const int error = reader->Version(version)) {
        return Fail(TransferReason::SourceOpen, error, SourceName);
    }
    // What the job knows of a source: a regular file of this size and time, on no local device.
    SourceStatus = {};
    SourceStatus.st_mode = S_IFREG | 0444;
    SourceStatus.st_size = version.Size;
    SourceStatus.st_mtim = version.Modified;
    SparseSource = false;
    totalSize = version.Size;
    Reader = reader;
    Copier.ReadThrough(std::move(reader));
    return true;
}

// No login was let in. Where the file manager has mounted the share (its password saved only
// for the session, out of the secret store's reach), the file is read through the mount instead.
bool TDownloadThread::ServerRefused(const SmbAddress& address, const SmbLoginRequest& asked,
                                    std::int64_t& totalSize) {
    if (const std::optional<std::string> mounted = GvfsPathOf(address)) {
        return OpenLocalSource(*mounted, totalSize);
    }
    JobDetail.Login = asked;
    return Fail(TransferReason::NoLogin, EACCES, SourceName);
}

bool TDownloadThread::SourceStatusNow() {
    if (SourceFile.IsOpen()) {
        return SourceFile.Status(SourceStatus) ||
               Fail(TransferReason::SourceOpen, SourceFile.LastError(), SourceName);
    }
    SourceVersion version;
    if (const int error = Reader->Version(version)) {
        return Fail(TransferReason::SourceOpen, error, SourceName);
    }
    SourceStatus.st_size = version.Size;
    SourceStatus.st_mtim = version.Modified;
    return true;
}
