#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <vector>

// One line of the kernel's mount table, with the escapes of its fields decoded. Paths are the
// bytes the file system uses; they need not be valid UTF-8.
struct MountPoint {
    QByteArray Path;           // where the volume is mounted, absolute
    QByteArray FileSystemType; // "ext4", "nfs4", "cifs", "fuse.sshfs", ...
    QByteArray Source;         // "/dev/sda1", "//server/share", "host:/export", ...

    bool operator==(const MountPoint&) const = default;
};

// The kernel writes a space, a tab, a line break and a back-slash inside a field as "\040",
// "\011", "\012" and "\134"; any three octal digits after a back-slash stand for that byte.
QByteArray DecodeMountField(QByteArrayView field);

// The mounts listed in the text of a /proc/<pid>/mountinfo file, in its order. Lines that do not
// have the file's form are skipped. When one path is mounted over again, only the last mount
// there counts: it hides the ones below it.
std::vector<MountPoint> ParseMountInfo(QByteArrayView text);

// The mounts this process sees. Reading the table touches no mounted volume, so a share that
// does not answer cannot hold it up. Empty when the table cannot be read.
std::vector<MountPoint> ReadMountPoints(const char* table = "/proc/self/mountinfo");

// Whether a user may keep files on `mount`: the kernel's own trees (/proc, /sys, /dev, /run
// except removable media under /run/media) and pseudo file systems are not such places.
bool IsStorageVolume(const MountPoint& mount);

// The mount among `mounts` that holds the absolute `path`: the longest mount path that is `path`
// itself or one of its parent folders, compared as text (no link is followed). Null when none.
const MountPoint* MountHolding(const std::vector<MountPoint>& mounts, QByteArrayView path);
