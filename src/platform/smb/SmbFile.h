#pragma once

#include "platform/smb/SmbAddress.h"
#include "platform/smb/SmbLogin.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

struct _SMBCCTX;
struct _SMBCFILE;

// Why a call failed: the system's error number and a text for the user, naming the address.
// What the library says of a server that let no login in, and of a name the login may not see.
inline bool IsSmbRefusal(int error) {
    return error == EACCES || error == EPERM;
}

struct SmbError {
    int Errno = 0;
    std::string Text;

    // The error number, EIO where the library gave none: a failure is never read as success.
    int Number() const { return Errno != 0 ? Errno : EIO; }
    bool Refused() const { return IsSmbRefusal(Errno); }
};

// One name of a server's folder, or one share of a server.
struct SmbEntry {
    enum class Kind { Share, Folder, File };
    std::string Name; // the name's own bytes
    Kind Type = Kind::File;
    // What the server tells of a folder's names (not of a server's shares): a file's size, the
    // times, and whether the name is a reparse point (a link or a mount on the server's side),
    // which a copy of the tree does not follow.
    std::int64_t Size = -1;
    struct timespec Modified {};
    struct timespec Accessed {};
    bool Reparse = false;
};

struct SmbFileOptions {
    // The longest the server may take to answer one request, in milliseconds. A large read is
    // many requests, and a name lookup is none: the caller bounds those itself.
    int TimeoutMs = 10000;
    // Asked for a login where guests are not let in or the address names a user; none: guests
    // only.
    SmbLogins* Logins = nullptr;
};

// A file on an SMB server, read through libsmbclient: open an address, its size and time, reads
// at an offset. Each file has a library context of its own, which is not thread-safe: a file is
// used from one thread at a time and never shares its context. Files on several threads may be
// used at once, but the library's own state allows one call into it at a time in the process:
// they take turns, each read until its answer or its timeout, so a file whose server stopped
// answering holds the others up to TimeoutMs per request. Logins are asked for outside that turn.
//
// A login goes as the protocol's clients do: a guest first where the address names no user, then
// a Kerberos ticket where the user has one, then the logins the creator gives, asked again
// (Refused set) while the server refuses them. A password is never logged; the process becomes
// non-dumpable once the library holds one, as the library keeps its own copy for the
// connection's life, and so does the file, until it is closed.
class SmbFile final {
public:
    explicit SmbFile(SmbFileOptions options = {});
    ~SmbFile();
    SmbFile(const SmbFile&) = delete;
    SmbFile& operator=(const SmbFile&) = delete;

    // Opens the file for reading, closing whatever was open. False on failure; LastError() says
    // why (EACCES: no login was let in).
    bool Open(const SmbAddress& address);
    bool IsOpen() const { return File != nullptr; }
    void Close();

    // The names in a folder of a share, or the shares of a server (an address whose Share is
    // empty), logging in as Open does; files, folders and disk shares only; `own`, where given,
    // gets the folder's own times. False on failure. Several listings and looks on one server's
    // share go through the connection and login of the first.
    bool List(const SmbAddress& folder, std::vector<SmbEntry>& entries, SmbEntry* own = nullptr);
    // What the address names (a folder, a share's top or a file), its size and times, logging in
    // as List does. False on failure (ENOENT: nothing there).
    bool Look(const SmbAddress& address, SmbEntry& facts);

    // Asks the server again for the opened file's size and time: false when it does not answer.
    bool Refresh();

    // The size and the last change of the opened file, as the server told at the opening.
    std::int64_t Size() const { return FileSize; }
    struct timespec ModifiedTime() const {
        return Modified;
    }

    // Reads `count` bytes at `offset` into `buffer`, fewer only at the end of the file as the
    // opening or the last Refresh() found it: the bytes read, or -1 on an error (LastError() says
    // which). One large read keeps many requests in flight.
    std::int64_t ReadAt(std::int64_t offset, void* buffer, std::size_t count);

    const SmbError& LastError() const { return Error; }
    // The file was opened with a login the creator gave, not as a guest or with a ticket.
    bool LoggedIn() const { return WithLogin; }

private:
    enum class Attempt { Guest, Ticket, Login };
    // Logs in the ways the address allows, each running `reach` (which opens or lists) once the
    // context stands; false with Error set when none was let in.
    bool LogIn(const std::function<bool()>& reach);
    // `reach` on the context that reached `address`'s share last, where it is still there and
    // lets it in; else as LogIn.
    bool ReachAgain(const SmbAddress& address, const std::function<bool()>& reach);
    bool ListFolder(std::vector<SmbEntry>& entries, SmbEntry* own);
    bool ReachAs(Attempt attempt, const std::function<bool()>& reach);
    bool OpenFile();
    bool Fail(int error, const std::string& what);
    void FreeContext();
    static void ProvideLogin(_SMBCCTX* context, const char* server, const char* share,
                             char* workgroup, int workgroupSize, char* user, int userSize,
                             char* password, int passwordSize);

    SmbFileOptions Options;
    SmbAddress Address;
    // What the login callback hands the library: kept while the context stands, as the library
    // asks for it again at each address it is given, to find the connection it made with it.
    SmbLogin Given;
    _SMBCCTX* Context = nullptr;
    _SMBCFILE* File = nullptr;
    std::int64_t FileSize = -1;
    struct timespec Modified {};
    SmbError Error;
    bool WithLogin = false;
    std::string ReachedShare; // the server and share the context stands on, empty when none
};
