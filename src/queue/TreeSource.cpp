/*
 * Lists local folders by running ListTreeFolder as a time-limited question, asked under the path
 * of the mount that holds the folder, or under the folder itself when no mount is found.
 */
#include "queue/TreeSource.h"

#include <utility>

namespace {

class LocalTree final : public TreeSource {
public:
    LocalTree(std::vector<MountPoint> mounts, AskLimit limit)
        : Mounts(std::move(mounts)), Limit(limit) {}

    std::optional<TreeListing> List(const QByteArray& folder) override {
        const MountPoint* mount = MountHolding(Mounts, folder);
        // A local name lets the lambda copy the mounts instead of capturing this, so the question
        // depends on nothing this object owns.
        const std::vector<MountPoint>& mounts = Mounts;
        return AskWithin<TreeListing>(
            mount != nullptr ? mount->Path : folder,
            [folder, mounts] { return ListTreeFolder(folder, mounts); }, Limit);
    }

private:
    std::vector<MountPoint> Mounts;
    AskLimit Limit;
};

} // namespace

std::unique_ptr<TreeSource> LocalTreeSource(std::vector<MountPoint> mounts, AskLimit limit) {
    return std::make_unique<LocalTree>(std::move(mounts), limit);
}
