#include "window/setup/MountedVolumes.h"

#include <QFileInfo>
#include <QStorageInfo>

QStringList MountedVolumeRoots() {
    QStringList roots{QStringLiteral("/")};
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        // A bind mount of a single file is a volume too, but no place to save into.
        if (volume.isValid() && volume.isReady() && QFileInfo(volume.rootPath()).isDir() &&
            !roots.contains(volume.rootPath())) {
            roots.append(volume.rootPath());
        }
    }
    roots.sort();
    return roots;
}

QString VolumeRootOf(const QStringList& roots, const QString& path) {
    QString best;
    for (const QString& root : roots) {
        const bool holds = root == QLatin1String("/")
                               ? path.startsWith(QLatin1Char('/'))
                               : path == root || path.startsWith(root + QLatin1Char('/'));
        if (holds && root.size() > best.size()) {
            best = root;
        }
    }
    return best;
}
