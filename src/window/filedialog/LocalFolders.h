#pragma once

#include "platform/volumes/BoundedAsk.h"
#include "platform/volumes/MountInfo.h"
#include "window/filedialog/FolderSource.h"

#include <functional>
#include <vector>

// The folders of this machine, listed through the volumes' bounded questions: a folder is one
// question on the volume that holds it; a mount point in it, and a link that leads to another
// volume, is asked on that volume, so that a share which does not answer shows as such and holds
// up neither the rest of the folder nor any later listing.
class LocalFolders final : public FolderSource {
public:
    using TableReader = std::function<std::vector<MountPoint>()>;
    // A whole folder may take a while on a slow link; the dialog waits for it without blocking.
    // An entry on another volume, and a name looked at while the user waits, get `limit`.
    static constexpr AskLimit ListingLimit{5000};

    explicit LocalFolders(
        TableReader readTable = [] { return ReadMountPoints(); }, AskLimit limit = DefaultAskLimit);

    bool Lists(const QString& location) const override;
    void List(QObject* receiver, const QString& location, Listed listed,
              ItemAnswered itemAnswered) override;
    std::optional<FolderItem> Look(const QString& location) override;

private:
    TableReader ReadTable;
    AskLimit Limit;
};
