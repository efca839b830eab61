/*
 * Pairs each volume question with the mount path it counts against and hands both to the bounded
 * helpers, either delivering the answer to a receiver later or waiting for it up to the limit.
 */
#include "platform/volumes/VolumeAsks.h"

#include <QDir>
#include <QFile>

QByteArray VolumeOf(const QByteArray& path) {
    const QByteArray absolute =
        path.startsWith('/') ? path : QFile::encodeName(QDir::currentPath()) + '/' + path;
    const std::vector<MountPoint> mounts = ReadMountPoints();
    const MountPoint* mount = MountHolding(mounts, absolute);
    // When no mount holds the path, the path itself serves as the key, so the key is not empty.
    return mount != nullptr ? mount->Path : absolute;
}

void AskVolumeState(QObject* receiver, const MountPoint& mount,
                    std::function<void(std::optional<VolumeState>)> deliver, AskLimit limit) {
    AskOffThread<VolumeState>(
        receiver, mount.Path, [mount] { return QueryVolumeState(mount); }, limit,
        std::move(deliver));
}

void AskSubfolders(QObject* receiver, const QByteArray& folder,
                   std::function<void(std::optional<FolderListing>)> deliver, AskLimit limit) {
    // The question holds its own copy of `folder`, as it may run after the caller's reference has
    // gone.
    AskOffThread<FolderListing>(
        receiver, VolumeOf(folder), [folder] { return QuerySubfolders(folder); }, limit,
        std::move(deliver));
}

std::optional<FolderListing> AskSubfoldersWithin(const QByteArray& folder, AskLimit limit) {
    return AskWithin<FolderListing>(
        VolumeOf(folder), [folder] { return QuerySubfolders(folder); }, limit);
}

FileFacts AskFileFactsWithin(const QByteArray& path, AskLimit limit) {
    // No answer in time gives default facts: kind Missing and size -1, the same as for a path that
    // cannot be looked at.
    return AskWithin<FileFacts>(
               VolumeOf(path), [path] { return QueryFileFacts(path); }, limit)
        .value_or(FileFacts{});
}
