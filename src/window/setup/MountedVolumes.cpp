/*
 * Narrows the mount table to storage volumes and finds a path's volume by comparing text alone.
 */
#include "window/setup/MountedVolumes.h"

std::vector<MountPoint> MountedVolumes() {
    std::vector<MountPoint> volumes = ReadMountPoints();
    std::erase_if(volumes, [](const MountPoint& mount) { return !IsStorageVolume(mount); });
    return volumes;
}

QString VolumeRootOf(const QStringList& roots, const QString& path) {
    QString best;
    for (const QString& root : roots) {
        // The added slash keeps "/mnt/a" from holding "/mnt/ab"; "/" has its own case, since "//"
        // begins no clean path.
        const bool holds = root == QLatin1String("/")
                               ? path.startsWith(QLatin1Char('/'))
                               : path == root || path.startsWith(root + QLatin1Char('/'));
        if (holds && root.size() > best.size()) {
            best = root;
        }
    }
    return best;
}
