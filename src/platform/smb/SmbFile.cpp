#include "platform/smb/SmbFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <libsmbclient.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// At most this many logins are asked for one opening: a source that keeps giving a refused
// password must not hold the opening for ever.
constexpr int LoginAttempts = 5;

// The library's messages would reach stderr; they stay in it.
void DropMessage(void*, int, const char*) {}

void CopyField(char* field, int size, const std::string& value) {
    if (size <= 0) {
        return;
    }
    const std::size_t length = std::min(value.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(field, value.data(), length);
    field[length] = '\0';
}

// The library keeps state of its own beside the contexts (its configuration, the memory pool
// every call starts with), and this build has no way to make it per thread: two files used on
// two threads at once corrupt it. So one call into the library at a time in the process; a large
// read is still many requests in flight. Never destroyed: a file let go on a worker may still
// close while the process ends.
std::recursive_mutex& LibraryLock() {
    static auto* lock = new std::recursive_mutex;
    return *lock;
}

} // namespace

SmbFile::SmbFile(SmbFileOptions options) : Options(options) {}

SmbFile::~SmbFile() {
    Close();
}

void SmbFile::ProvideLogin(SMBCCTX* context, const char*, const char*, char* workgroup,
                           int workgroupSize, char* user, int userSize, char* password,
                           int passwordSize) {
    auto* self = static_cast<SmbFile*>(smbc_getOptionUserData(context));
    CopyField(workgroup, workgroupSize, self->Given.Domain);
    CopyField(user, userSize, self->Given.User);
    CopyField(password, passwordSize, self->Given.Password);
}

bool SmbFile::Fail(int error, const std::string& what) {
    Error.Errno = error;
    Error.Text = Address.Text() + ": " + what + ": " + std::strerror(error);
    return false;
}

void SmbFile::FreeContext() {
    const std::lock_guard lock(LibraryLock());
    if (Context != nullptr) {
        // Shutting the context down closes its connections and frees what it cached.
        smbc_free_context(Context, 1);
        Context = nullptr;
    }
    ReachedShare.clear();
}

void SmbFile::Close() {
    const std::lock_guard lock(LibraryLock());
    if (File != nullptr && Context != nullptr) {
        smbc_getFunctionClose(Context)(Context, File);
    }
    File = nullptr;
    FreeContext();
    Given = {};
    FileSize = -1;
    Modified = {};
}

bool SmbFile::ReachAs(Attempt attempt, const std::function<bool()>& reach) {
    const std::lock_guard lock(LibraryLock());
    FreeContext();
    Context = smbc_new_context();
    if (Context == nullptr) {
        return Fail(errno != 0 ? errno : ENOMEM, "no SMB context");
    }
    smbc_setDebug(Context, 0);
    smbc_setLogCallback(Context, nullptr, DropMessage);
    smbc_setTimeout(Context, Options.TimeoutMs);
    smbc_setOptionUserData(Context, this);
    smbc_setFunctionAuthDataWithContext(Context, ProvideLogin);
    // A refused login must come back as refused, not be tried again anonymously behind our back.
    smbc_setOptionNoAutoAnonymousLogin(Context, attempt != Attempt::Guest);
    smbc_setOptionUseKerberos(Context, attempt == Attempt::Ticket);
    smbc_setOptionFallbackAfterKerberos(Context, false);
    if (smbc_init_context(Context) == nullptr) {
        const int error = errno != 0 ? errno : EINVAL;
        smbc_free_context(Context, 0);
        Context = nullptr;
        return Fail(error, "the SMB client could not start");
    }
    return reach();
}

bool SmbFile::OpenFile() {
    const std::string url = Address.LibraryUrl();
    errno = 0;
    File = smbc_getFunctionOpen(Context)(Context, url.c_str(), O_RDONLY, 0);
    if (File == nullptr) {
        return Fail(errno != 0 ? errno : EIO, "cannot open");
    }
    if (!Refresh()) {
        const SmbError error = Error;
        Close();
        Error = error;
        return false;
    }
    return true;
}

bool SmbFile::Refresh() {
    const std::lock_guard lock(LibraryLock());
    if (File == nullptr) {
        return Fail(EBADF, "not open");
    }
    struct stat status {};
    if (smbc_getFunctionFstat(Context)(Context, File, &status) < 0) {
        return Fail(errno != 0 ? errno : EIO, "cannot tell its size");
    }
    FileSize = status.st_size;
    Modified = status.st_mtim;
    return true;
}

namespace {

// Whether the user holds a Kerberos credential cache that a login could take a ticket from. A
// cache that is not a file (KEYRING:, KCM:) is taken as there; without one nothing is tried, so
// that a server that asks for a password is not kept waiting on a lookup of a KDC.
bool HasTicketCache() {
    std::string name;
    if (const char* named = std::getenv("KRB5CCNAME"); named != nullptr && *named != '\0') {
        name = named;
    } else {
        name = "FILE:/tmp/krb5cc_" + std::to_string(::getuid());
    }
    if (name.rfind("FILE:", 0) == 0) {
        name.erase(0, 5);
    } else if (name.find(':') != std::string::npos && name.front() != '/') {
        return true;
    }
    struct stat status {};
    return ::stat(name.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

bool SmbFile::LogIn(const std::function<bool()>& reach) {
    Error = {};
    WithLogin = false;
    if (Address.User.empty()) {
        Given = {};
        const bool reached = ReachAs(Attempt::Guest, reach);
        if (reached || !Error.Refused()) {
            return reached;
        }
    }
    if (HasTicketCache()) {
        const SmbError refused = Error;
        Given = {};
        Given.User = Address.User;
        Given.Domain = Address.Domain;
        if (ReachAs(Attempt::Ticket, reach)) {
            return true;
        }
        // Let in, but the file is not there: no other login finds it either.
        if (Error.Errno == ENOENT || Error.Errno == ENOTDIR || Error.Errno == EISDIR) {
            return false;
        }
        Error = refused.Errno != 0 ? refused : Error; // no ticket that serves: the next way
    }
    if (Options.Logins == nullptr) {
        FreeContext();
        return Fail(Error.Errno != 0 ? Error.Errno : EACCES, "no login for the server");
    }
    SmbLoginRequest request{Address.Server, Address.Share, Address.Domain,
                            Address.User,   false,         Address.Port};
    for (int attempt = 0; attempt < LoginAttempts; ++attempt) {
        SmbLogin login;
        if (!Options.Logins->Login(request, login)) {
            FreeContext();
            return Fail(request.Refused ? EACCES : (Error.Errno != 0 ? Error.Errno : EACCES),
                        request.Refused ? "the server refused the login" : "no login given");
        }
        // The library keeps the password for the connection's life, whoever filled the login in.
        KeepPasswordsOutOfDumps();
        Given = login;
        const bool reached = ReachAs(Attempt::Login, reach);
        if (!reached) {
            Given = {};
        }
        WithLogin = reached;
        if (reached || !Error.Refused()) {
            return reached;
        }
        request.Refused = true;
    }
    FreeContext();
    return Fail(EACCES, "the server refused every login");
}

bool SmbFile::Open(const SmbAddress& address) {
    Close();
    Address = address;
    return LogIn([this] { return OpenFile(); });
}

namespace {

// The DOS attributes of a folder and of a reparse point (a link or a mount on the server).
constexpr std::uint16_t DirectoryAttribute = 0x10;
constexpr std::uint16_t ReparsePointAttribute = 0x400;

std::string ShareOf(const SmbAddress& address) {
    return address.ServerText() + "/" + address.Share;
}

} // namespace

bool SmbFile::ReachAgain(const SmbAddress& address, const std::function<bool()>& reach) {
    const bool standing = Context != nullptr && File == nullptr && !address.Share.empty() &&
                          ReachedShare == ShareOf(address);
    if (!standing) {
        Close();
    }
    Address = address;
    if (standing) {
        const std::lock_guard lock(LibraryLock());
        Error = {};
        const bool reached = reach();
        if (reached || !Error.Refused()) {
            return reached;
        }
        FreeContext(); // the connection was made again and the login is no longer at hand
    }
    if (!LogIn(reach)) {
        return false;
    }
    if (!Address.Share.empty()) {
        ReachedShare = ShareOf(Address);
    }
    return true;
}

bool SmbFile::ListFolder(std::vector<SmbEntry>& entries, SmbEntry* own) {
    const std::string url = Address.LibraryUrl() + (Address.Share.empty() ? "" : "/");
    errno = 0;
    SMBCFILE* dir = smbc_getFunctionOpendir(Context)(Context, url.c_str());
    if (dir == nullptr) {
        return Fail(errno != 0 ? errno : EIO, "cannot list");
    }
    if (Address.Share.empty()) {
        while (const smbc_dirent* entry = smbc_getFunctionReaddir(Context)(Context, dir)) {
            const std::string name(entry->name);
            // The administrative shares (C$, IPC$) hold nothing to copy; printers and pipes
            // are no folders.
            if (entry->smbc_type == SMBC_FILE_SHARE && !name.empty() && name.back() != '$') {
                entries.push_back({name, SmbEntry::Kind::Share});
            }
        }
    } else {
        // With each name's size, times and attributes, as the server sent them in the listing.
        while (const libsmb_file_info* info = smbc_getFunctionReaddirPlus(Context)(Context, dir)) {
            const std::string name(info->name != nullptr ? info->name : "");
            SmbEntry entry{name, (info->attrs & DirectoryAttribute) != 0 ? SmbEntry::Kind::Folder
                                                                         : SmbEntry::Kind::File};
            entry.Size = static_cast<std::int64_t>(info->size);
            entry.Modified = info->mtime_ts;
            entry.Accessed = info->atime_ts;
            entry.Reparse = (info->attrs & ReparsePointAttribute) != 0;
            if (name == ".") {
                if (own != nullptr) {
                    *own = entry;
                }
            } else if (!name.empty() && name != "..") {
                entries.push_back(std::move(entry));
            }
        }
    }
    smbc_getFunctionClosedir(Context)(Context, dir);
    return true;
}

bool SmbFile::List(const SmbAddress& folder, std::vector<SmbEntry>& entries, SmbEntry* own) {
    entries.clear();
    return ReachAgain(folder, [this, &entries, own] {
        entries.clear();
        return ListFolder(entries, own);
    });
}

bool SmbFile::Look(const SmbAddress& address, SmbEntry& facts) {
    return ReachAgain(address, [this, &facts] {
        const std::string url = Address.LibraryUrl();
        struct stat status {};
        errno = 0;
        if (smbc_getFunctionStat(Context)(Context, url.c_str(), &status) < 0) {
            return Fail(errno != 0 ? errno : EIO, "cannot look");
        }
        const std::size_t slash = Address.Path.rfind('/');
        facts = {};
        facts.Name = Address.Path.empty()
                         ? Address.Share
                         : Address.Path.substr(slash == std::string::npos ? 0 : slash + 1);
        facts.Type = S_ISDIR(status.st_mode) ? SmbEntry::Kind::Folder : SmbEntry::Kind::File;
        facts.Size = S_ISDIR(status.st_mode) ? -1 : static_cast<std::int64_t>(status.st_size);
        facts.Modified = status.st_mtim;
        facts.Accessed = status.st_atim;
        return true;
    });
}

std::int64_t SmbFile::ReadAt(std::int64_t offset, void* buffer, std::size_t count) {
    if (File == nullptr) {
        Fail(EBADF, "not open");
        return -1;
    }
    // The library answers a large read that runs past the end with EINVAL now and then (4.17),
    // and the connection may not recover: nothing past the end the server told is asked for.
    // A file that grew meanwhile shows as a changed version to whoever refreshes it.
    if (offset >= FileSize) {
        return 0;
    }
    count = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(count), FileSize - offset));
    std::unique_lock lock(LibraryLock());
    if (smbc_getFunctionLseek(Context)(Context, File, offset, SEEK_SET) < 0) {
        Fail(errno != 0 ? errno : EIO, "cannot seek");
        return -1;
    }
    auto* bytes = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        errno = 0;
        const ssize_t got =
            smbc_getFunctionRead(Context)(Context, File, bytes + done, count - done);
        if (got < 0) {
            Fail(errno != 0 ? errno : EIO, "read error");
            return -1;
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
        // Another file's call may go between two pieces.
        lock.unlock();
        lock.lock();
    }
    return static_cast<std::int64_t>(done);
}
