#pragma once

#include "platform/volumes/MountInfo.h"

#include <QString>
#include <QStringList>
#include <vector>

// The volumes a user may save onto, from the kernel's mount table; no volume itself is asked, so
// a share that does not answer holds nothing up here. The drive selector of the setup dialog
// lists these and asks each one off the UI thread.
std::vector<MountPoint> MountedVolumes();

// The root among `roots` that holds the absolute, clean `path`: the longest root that is `path`
// itself or one of its parent folders. Empty when none does.
QString VolumeRootOf(const QStringList& roots, const QString& path);
