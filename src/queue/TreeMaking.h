#pragma once

#include "queue/TreeListing.h"

#include <QByteArray>

// The parts of a folder's copy that are not file copies, made in the target tree. Each blocks as
// long as the target's volume does not answer; each answers 0 or the errno of what failed.

// Makes `folder` and every missing folder between `root` (a folder of the tree's copy, at most
// its top) and it, writable by their owner, so that files can be copied in whatever the source's
// bits are. The folder above `root` must exist.
int MakeTreeFolders(const QByteArray& root, const QByteArray& folder);

// Makes the link `path` pointing where `text` says; a link there that points the same way counts
// as made.
int MakeTreeLink(const QByteArray& path, const QByteArray& text);

// Gives the folder `target` the permission bits and times of `attributes`.
int SetFolderAttributes(const QByteArray& target, const FolderAttributes& attributes);

// `source`'s attributes given to `target`; `source` is asked first.
int CopyFolderAttributes(const QByteArray& source, const QByteArray& target);
