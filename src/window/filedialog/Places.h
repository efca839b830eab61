#pragma once

#include "platform/volumes/MountInfo.h"

#include <QByteArray>
#include <QString>
#include <vector>

// The places the file dialog's sidebar offers.
struct Place {
    QString Label;
    QString Location;  // a folder's path, or an address another source lists
    QByteArray Volume; // a share's mount path, asked whether it answers; empty for the others
};

// "Компьютер" (the root) and the user's home.
std::vector<Place> FixedPlaces(const QString& home);

// Whether `mount` is a share: a network file system, a FUSE mount (sshfs and the like), gvfs.
bool IsShare(const MountPoint& mount);
// The shares among `mounts`, in their order, each under its folder's name.
std::vector<Place> SharePlaces(const std::vector<MountPoint>& mounts);

// The bookmarks of a GTK bookmarks file (~/.config/gtk-3.0/bookmarks): one address a line,
// percent-encoded, then optionally a space and a label; without one, a place is named after its
// last folder. Addresses of any kind are given; the sidebar keeps those a source lists.
std::vector<Place> ParseGtkBookmarks(const QByteArray& text);
// Where GTK keeps the user's bookmarks: in `configHome` ($XDG_CONFIG_HOME) when it is set, else
// in ~/.config.
QString GtkBookmarksPath(const QString& home, const QString& configHome);
