#pragma once

#include "window/address/ServerListing.h"
#include "window/filedialog/FolderSource.h"

// The folders of SMB servers for the open dialog: smb://server lists the server's shares (as
// folders), smb://server/share/path a share's folders and files, each through the protocol off the
// UI thread within a limit. A server that does not answer holds up nothing but its own listing.
class ServerFolders final : public FolderSource {
public:
    explicit ServerFolders(ListServer list, int limitMs = 10000)
        : List_(std::move(list)), LimitMs(limitMs) {}

    bool Lists(const QString& location) const override;
    void List(QObject* receiver, const QString& location, Listed listed,
              ItemAnswered itemAnswered) override;
    std::optional<FolderItem> Look(const QString& location) override;

private:
    ListServer List_;
    int LimitMs;
};
