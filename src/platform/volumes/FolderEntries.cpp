/*
 * Lists a folder and sets apart the entries that the mount table places on another volume.
 * QueryFolderEntries takes names one by one from a FolderReader and puts each into Entries, with
 * facts from stat, or into Elsewhere, with the mount path to ask on. That choice rests on text
 * alone, the entry's path and a link's own target, and comes before a call that would follow the
 * entry. QueryEntryFacts gives the same facts for a single path.
 */
#include "platform/volumes/FolderEntries.h"

#include "platform/volumes/FolderReader.h"

#include <QByteArrayList>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Child(const QByteArray& folder, const QByteArray& name) {
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// `path` without "." and ".." steps and doubled separators, kept as bytes.
QByteArray CleanPath(const QByteArray& path) {
    // A ".." drops the step before it and is ignored at the root: "/mnt/a/../b//c/." becomes
    // "/mnt/b/c", and "/.." becomes "/".
    QByteArrayList steps;
    for (const QByteArray& step : path.split('/')) {
        if (step == "..") {
            if (!steps.isEmpty()) {
                steps.removeLast();
            }
        } else if (!step.isEmpty() && step != ".") {
            steps.append(step);
        }
    }
    return '/' + steps.join('/');
}

FileKind KindOf(mode_t mode) {
    if (S_ISREG(mode)) {
        return FileKind::Regular;
    }
    return S_ISDIR(mode) ? FileKind::Folder : FileKind::Other;
}

EntryFacts FactsOf(const QByteArray& name, const struct stat& info) {
    EntryFacts facts{name, KindOf(info.st_mode), -1, static_cast<std::int64_t>(info.st_mtime)};
    // Only a regular file gets a size; for the other kinds it stays -1.
    if (facts.Kind == FileKind::Regular) {
        facts.Size = static_cast<std::int64_t>(info.st_size);
    }
    return facts;
}

// Where the link `name` in `folder` leads, as text: the volume of its target is known from the
// mount table without touching the target. Empty when the link cannot be read.
QByteArray LinkTarget(int dirFd, const QByteArray& folder, const QByteArray& name) {
    QByteArray target(4096, '\0');
    const ssize_t length = ::readlinkat(dirFd, name.constData(), target.data(), target.size());
    // readlinkat cuts a long target without reporting an error, so a length equal to the buffer's
    // may be a cut one and counts as unreadable.
    if (length <= 0 || length >= target.size()) {
        return {};
    }
    target.truncate(length);
    // A relative target starts from the folder that holds the link: "../x" in "/mnt/a" gives
    // "/mnt/x".
    return CleanPath(target.startsWith('/') ? target : Child(folder, target));
}

// The pointer leads into `mounts`, so it holds only while that vector is unchanged.
const QByteArray* VolumePath(const std::vector<MountPoint>& mounts, const QByteArray& path) {
    const MountPoint* mount = MountHolding(mounts, path);
    return mount != nullptr ? &mount->Path : nullptr;
}

const MountPoint* MountAt(const std::vector<MountPoint>& mounts, const QByteArray& path) {
    for (const MountPoint& mount : mounts) {
        if (mount.Path == path) {
            return &mount;
        }
    }
    return nullptr;
}

} // namespace

FolderEntries QueryFolderEntries(const QByteArray& folder, const std::vector<MountPoint>& mounts) {
    FolderEntries listing;
    FolderReader reader(folder);
    if (reader.Error() != 0) {
        listing.Error = reader.Error();
        return listing;
    }
    const int dirFd = reader.Descriptor();
    const QByteArray* ownVolume = VolumePath(mounts, folder);
    while (const std::optional<QByteArray> next = reader.Next()) {
        const QByteArray& name = *next;
        const QByteArray path = Child(folder, name);
        // This has to come before fstatat: a stat of a mount point is answered by the volume
        // mounted there.
        if (const MountPoint* mount = MountAt(mounts, path)) {
            listing.Elsewhere.push_back({name, mount->Path, true});
            continue;
        }
        struct stat info {};
        // Without following, a link gives facts about itself, which its own folder's volume can
        // answer.
        if (::fstatat(dirFd, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            continue; // gone since it was read
        }
        if (S_ISLNK(info.st_mode)) {
            const QByteArray target = LinkTarget(dirFd, folder, name);
            const QByteArray* volume = target.isEmpty() ? nullptr : VolumePath(mounts, target);
            // When no mount holds the folder itself, a link into any known volume counts as
            // leading elsewhere.
            if (volume != nullptr && (ownVolume == nullptr || *volume != *ownVolume)) {
                listing.Elsewhere.push_back({name, *volume, false});
                continue;
            }
            // The second look follows the link and overwrites `info`, so the entry keeps the
            // link's name but gets its target's kind, size and time.
            if (::fstatat(dirFd, name.constData(), &info, 0) != 0) {
                listing.Entries.push_back({name, FileKind::Missing, -1, 0});
                continue;
            }
        }
        listing.Entries.push_back(FactsOf(name, info));
    }
    listing.Listed = true;
    return listing;
}

EntryFacts QueryEntryFacts(const QByteArray& path) {
    // Without a slash lastIndexOf gives -1, so the name starts at 0 and is the whole path.
    const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
    struct stat info {};
    if (::stat(path.constData(), &info) != 0) {
        return {name, FileKind::Missing, -1, 0};
    }
    return FactsOf(name, info);
}
