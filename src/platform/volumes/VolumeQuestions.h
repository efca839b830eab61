#pragma once

#include "platform/volumes/MountInfo.h"

#include <QByteArrayList>
#include <QString>
#include <cstdint>

// The questions that touch a volume. Each may block for as long as the volume does not answer;
// the UI thread asks them only through the bounded helpers of VolumeAsks.h.

struct VolumeState {
    bool Ready = false; // the volume's root answers and is a folder that can be entered
    int Error = 0;      // errno of what failed when not ready; ENOTDIR for a mounted file
    QString Label;      // the name the file system carries, empty when it has none
};
VolumeState QueryVolumeState(const MountPoint& mount);

struct FolderListing {
    bool Listed = false;
    int Error = 0;        // errno when the folder cannot be entered and listed
    QByteArrayList Names; // the names of its subfolders, unsorted, without "." and ".."
};
FolderListing QuerySubfolders(const QByteArray& folder);

enum class FileKind { Missing, Regular, Folder, Other };
struct FileFacts {
    FileKind Kind = FileKind::Missing;
    // The size of a regular file that opens for reading; -1 for anything else, so that a folder,
    // a pipe, a socket, a device or a file without access counts as a source that does not open.
    std::int64_t Size = -1;
};
// Looks at the type first and opens only a regular file, without waiting (a pipe or a device
// is never opened), and close-on-exec.
FileFacts QueryFileFacts(const QByteArray& path);
