#pragma once

#include "queue/TreeListing.h"

#include <QByteArray>

class SmbFile;

// The folders of a tree on an SMB server, as a copy of the tree needs them, read through `file`
// (which logs in as it was made to and keeps its connection from one call to the next). Each
// blocks as long as the server takes.

// The folder `folder` (an smb:// address): its files with their sizes and its folders with their
// times, as the server sent them in the listing. A server has no devices or links to make again:
// a reparse point (a link or a mount on the server's side) is told as neither, and not followed.
TreeListing ListServerFolder(SmbFile& file, const QByteArray& folder);

// The local folder `target` given the times of the server's folder `source`; 0 or the errno of
// what failed. The bits stay as the folder was made: a server's are made up from attributes.
int CopyServerFolderTimes(SmbFile& file, const QByteArray& source, const QByteArray& target);
