#pragma once

#include "platform/volumes/MountInfo.h"

#include <QByteArray>
#include <cstdint>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

// One folder of a tree being copied, as the copy needs it: each entry's own kind (a link is a
// link, never followed), a file's size, a folder's permission bits and time.

// What a copy of a folder takes over from it once its content is in place.
struct FolderAttributes {
    mode_t Mode = 0755;
    timespec Accessed{};
    timespec Modified{};
    // A server's folder has no permission bits of its own to give (the protocol makes some up
    // from its attributes): its copy keeps the bits it was made with.
    bool HasMode = true;
};

enum class TreeEntryKind { File, Folder, Link, Special };

struct TreeEntry {
    QByteArray Name;
    TreeEntryKind Kind = TreeEntryKind::Special;
    std::int64_t Size = 0;       // a file's size
    QByteArray LinkText;         // where a link points, as it is written
    bool MountPoint = false;     // a folder that is the root of another volume
    FolderAttributes Attributes; // a folder's, as the listing found them
};

struct TreeListing {
    bool Listed = false;
    int Error = 0;               // errno when the folder cannot be entered and listed
    FolderAttributes Attributes; // the folder's own
    std::vector<TreeEntry> Entries;
};

FolderAttributes AttributesOf(const struct stat& info);

// Lists `folder` (absolute). A mount point in it is named as a folder without being looked at,
// so that a share mounted there that does not answer holds up only its own listing. Blocks as long
// as the folder's volume does not answer.
TreeListing ListTreeFolder(const QByteArray& folder, const std::vector<MountPoint>& mounts);

// The order a file manager shows a folder in: folders first, then the rest, each by name as a
// person reads it (numbers by their value: "2.mkv" before "10.mkv"), bytes breaking ties.
void SortAsShown(std::vector<TreeEntry>& entries);
