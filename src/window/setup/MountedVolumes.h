#pragma once

#include <QString>
#include <QStringList>

// The root folders of the mounted volumes that are ready to be read, sorted; "/" is always one of
// them. The drive selector of the setup dialog lists these.
QStringList MountedVolumeRoots();

// The root among `roots` that holds the absolute, clean `path`: the longest root that is `path`
// itself or one of its parent folders. Empty when none does.
QString VolumeRootOf(const QStringList& roots, const QString& path);
