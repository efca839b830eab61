/*
 * Checks that the store's folder and files belong to the effective user, and takes other users'
 * access to them away. Each check opens the path, then judges and changes what the descriptor
 * names, so a path swapped between those steps cannot redirect the change. An empty Reason means
 * the check passed; Refused sets apart what another user owns or can reach from other errors.
 */
#include "platform/registry/StoreOwnership.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Quoted(const std::string& path) {
    return "'" + path + "'";
}

OwnershipCheck Refuse(std::string reason) {
    return OwnershipCheck{true, std::move(reason)};
}

OwnershipCheck Fail(std::string reason) {
    return OwnershipCheck{false, std::move(reason)};
}

std::string SystemError() {
    return std::strerror(errno);
}

// Closes the file on every return path; a copy would close the same number twice.
class Descriptor final {
public:
    explicit Descriptor(int fd) : Fd(fd) {}
    ~Descriptor() {
        if (Fd >= 0) {
            ::close(Fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Fd;
};

// Takes group and other permissions away from what fd names, which the user owns.
OwnershipCheck Tighten(int fd, const struct stat& info, mode_t mode, const std::string& what) {
    // Only the group and other bits decide: 0644 & 077 is 044, so the file gets the whole of
    // `mode`, while 0400 passes unchanged.
    if ((info.st_mode & 077) == 0) {
        return {};
    }
    if (::fchmod(fd, mode) != 0) {
        return Refuse(what +
                      " is open to other users and cannot be closed to them: " + SystemError());
    }
    return {};
}

// One companion file, or the store's file itself: absent is fine.
OwnershipCheck CheckFile(const std::string& path, bool mustExist) {
    struct stat link {};
    // lstat looks at the name itself, so a dangling link counts as present and fails at the open
    // instead of passing as absent.
    if (::lstat(path.c_str(), &link) != 0) {
        if (errno == ENOENT && !mustExist) {
            return {};
        }
        return Fail("cannot examine the file " + Quoted(path) + ": " + SystemError());
    }
    // O_NONBLOCK: a FIFO planted under the store's name must not hang the open.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.Fd < 0) {
        // A denied open leaves no descriptor to examine, so the owner that lstat reported decides
        // between a refusal and a plain failure.
        if (errno == EACCES && link.st_uid != ::geteuid()) {
            return Refuse("the file " + Quoted(path) + " belongs to another user");
        }
        return Fail("cannot open the file " + Quoted(path) + ": " + SystemError());
    }
    struct stat info {};
    if (::fstat(file.Fd, &info) != 0) {
        return Fail("cannot examine the file " + Quoted(path) + ": " + SystemError());
    }
    // The open followed links, so this is the owner of the target; link only chooses the wording.
    if (info.st_uid != ::geteuid()) {
        return Refuse(S_ISLNK(link.st_mode)
                          ? "the file " + Quoted(path) + " is a link to a file of another user"
                          : "the file " + Quoted(path) + " belongs to another user");
    }
    if (!S_ISREG(info.st_mode)) {
        return Fail("the store " + Quoted(path) + " is not a regular file");
    }
    return Tighten(file.Fd, info, 0600, "the file " + Quoted(path));
}

} // namespace

OwnershipCheck CheckStoreFolder(const std::string& folder) {
    struct stat link {};
    if (::lstat(folder.c_str(), &link) != 0) {
        return Fail("cannot examine the folder " + Quoted(folder) + ": " + SystemError());
    }
    Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat info {};
    if (directory.Fd < 0 || ::fstat(directory.Fd, &info) != 0) {
        // stat may overwrite errno, so the first error is kept and put back for SystemError to
        // report.
        const int error = errno;
        if (error == EACCES && ::stat(folder.c_str(), &info) == 0 && info.st_uid != ::geteuid()) {
            return Refuse("the folder " + Quoted(folder) + " belongs to another user");
        }
        errno = error;
        return Fail("cannot open the folder " + Quoted(folder) + ": " + SystemError());
    }
    if (info.st_uid != ::geteuid()) {
        return Refuse(S_ISLNK(link.st_mode)
                          ? "the folder " + Quoted(folder) +
                                " is a symbolic link into a folder of another user"
                          : "the folder " + Quoted(folder) + " belongs to another user");
    }
    return Tighten(directory.Fd, info, 0700, "the folder " + Quoted(folder));
}

OwnershipCheck CheckStoreFiles(const std::string& path) {
    // A rollback journal left from before the write-ahead log would be played back on open.
    for (const std::string& file : {path, path + "-wal", path + "-shm", path + "-journal"}) {
        // Only the store's own file must exist. Testing Reason rather than Refused stops on plain
        // failures too; files earlier in the list may already have been tightened by then.
        OwnershipCheck check = CheckFile(file, file == path);
        if (!check.Reason.empty()) {
            return check;
        }
    }
    return {};
}
