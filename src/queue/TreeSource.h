#pragma once

#include "platform/volumes/BoundedAsk.h"
#include "platform/volumes/MountInfo.h"
#include "queue/TreeListing.h"

#include <QByteArray>
#include <memory>
#include <optional>
#include <vector>

class SmbLogins;

// Where a folder walk reads the folders of its tree: the local file system (a share mounted
// there included) or an SMB server. Used on the walk's own thread only.
class TreeSource {
public:
    virtual ~TreeSource() = default;
    // `folder`'s listing in the order a file manager shows it; nothing when it did not come
    // within the walk's limit (the folder's volume or server does not answer).
    virtual std::optional<TreeListing> List(const QByteArray& folder) = 0;
};

// Each folder listed as a bounded question on its own volume (`mounts` says which).
std::unique_ptr<TreeSource> LocalTreeSource(std::vector<MountPoint> mounts, AskLimit limit);

// The folders of smb:// addresses, listed through the protocol on one listing thread with its own
// library context, logging in as a job does: as a guest, with a ticket, then with `logins` (may be
// none). A listing that does not come within `limit` leaves that thread behind, and every later
// listing answers nothing at once.
std::unique_ptr<TreeSource> ServerTreeSource(std::shared_ptr<SmbLogins> logins, AskLimit limit);
