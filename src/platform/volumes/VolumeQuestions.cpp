/*
 * Asks the file system directly about a volume, a folder or a file, and reports failures as errno
 * values or default facts. QueryVolumeState and QuerySubfolders share CannotEnter, which decides
 * whether a folder can be listed and why not. The volume's label does not come from the volume but
 * from udev's links, matched by the device they resolve to. The calls block, so the time limit has
 * to come from the caller.
 */
#include "platform/volumes/VolumeQuestions.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace {

// The folder udev keeps one link per labelled block device in.
constexpr char LabelLinks[] = "/dev/disk/by-label";

// udev writes a space and other bytes of a label as "\x20".
QString DecodeLabel(const QByteArray& name) {
    QByteArray label;
    for (qsizetype i = 0; i < name.size(); ++i) {
        bool hex = false;
        // In "My\x20Disk" the back-slash is at 2, the digits "20" give a space, and i moves on to
        // "D" at 6. An escape without two hex digits is copied as it stands.
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x') {
            const int byte = name.mid(i + 2, 2).toInt(&hex, 16);
            if (hex) {
                label.append(static_cast<char>(byte));
                i += 3;
                continue;
            }
        }
        label.append(name[i]);
    }
    // Decoded only once all bytes are together, since one character may be spread over several
    // escapes.
    return QString::fromUtf8(label);
}

QByteArray RealPath(const QByteArray& path) {
    // Given no buffer, realpath allocates the result, which must be freed here once copied.
    char* resolved = ::realpath(path.constData(), nullptr);
    if (resolved == nullptr) {
        return {};
    }
    QByteArray real(resolved);
    ::free(resolved);
    return real;
}

// The label under which udev links the volume's block device, if it has one.
QString LabelOf(const QByteArray& source) {
    // Both sides are resolved to the real device, as the source may itself be a link, such as one
    // under /dev/mapper. Sources outside /dev, such as a network share, have no label.
    const QByteArray device = source.startsWith("/dev/") ? RealPath(source) : QByteArray();
    DIR* links = device.isEmpty() ? nullptr : ::opendir(LabelLinks);
    if (links == nullptr) {
        return {};
    }
    QString label;
    while (const dirent* entry = ::readdir(links)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != ".." &&
            RealPath(QByteArray(LabelLinks) + '/' + name) == device) {
            label = DecodeLabel(name);
            break;
        }
    }
    ::closedir(links);
    return label;
}

// Returns 0 when the folder can be entered, else the errno that says why not.
int CannotEnter(const QByteArray& folder) {
    struct stat info {};
    if (::stat(folder.constData(), &info) != 0) {
        return errno;
    }
    if (!S_ISDIR(info.st_mode)) {
        return ENOTDIR;
    }
    // Reading gives the names; the execute right is needed as well to look at the entries.
    return ::access(folder.constData(), R_OK | X_OK) == 0 ? 0 : errno;
}

} // namespace

VolumeState QueryVolumeState(const MountPoint& mount) {
    VolumeState state;
    struct statfs volume {};
    if (::statfs(mount.Path.constData(), &volume) != 0) {
        state.Error = errno;
        return state;
    }
    state.Error = CannotEnter(mount.Path);
    state.Ready = state.Error == 0;
    if (state.Ready) {
        // Looked up only for a ready volume; a missing label is not an error.
        state.Label = LabelOf(mount.Source);
    }
    return state;
}

FolderListing QuerySubfolders(const QByteArray& folder) {
    FolderListing listing;
    if ((listing.Error = CannotEnter(folder)) != 0) {
        return listing;
    }
    DIR* dir = ::opendir(folder.constData());
    if (dir == nullptr) {
        listing.Error = errno;
        return listing;
    }
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..") {
            continue;
        }
        bool isFolder = entry->d_type == DT_DIR;
        // Some file systems do not report the type, and a link has to be followed to learn whether
        // it leads to a folder. Other entries need no extra call.
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat info {};
            isFolder = ::fstatat(dirFd, entry->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
        }
        if (isFolder) {
            listing.Names.append(name);
        }
    }
    ::closedir(dir);
    listing.Listed = true;
    return listing;
}

FileFacts QueryFileFacts(const QByteArray& path) {
    FileFacts facts;
    struct stat info {};
    if (::stat(path.constData(), &info) != 0) {
        return facts;
    }
    if (!S_ISREG(info.st_mode)) {
        facts.Kind = S_ISDIR(info.st_mode) ? FileKind::Folder : FileKind::Other;
        return facts;
    }
    facts.Kind = FileKind::Regular;
    // The type may change between the look and the open: the open neither waits nor takes a
    // terminal, and the opened file is looked at again.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return facts;
    }
    // If fstat fails, `info` still holds the regular file seen by stat, so neither branch runs and
    // the file keeps kind Regular with size -1.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        facts.Size = info.st_size;
    } else if (!S_ISREG(info.st_mode)) {
        facts.Kind = S_ISDIR(info.st_mode) ? FileKind::Folder : FileKind::Other;
    }
    ::close(fd);
    return facts;
}
