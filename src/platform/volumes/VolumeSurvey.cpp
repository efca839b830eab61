/*
 * Keeps a sorted list of the storage volumes and fills in each one's state as its answer arrives.
 * Start builds the whole list first and only then sends out the questions, because an answer finds
 * its volume by index. Each start has its own receiver object, Round, and replacing it cuts off
 * the answers of the start before.
 */
#include "platform/volumes/VolumeSurvey.h"

#include <algorithm>

namespace {

std::vector<MountPoint> StorageVolumes() {
    std::vector<MountPoint> mounts = ReadMountPoints();
    std::erase_if(mounts, [](const MountPoint& m) { return !IsStorageVolume(m); });
    return mounts;
}

} // namespace

VolumeSurvey::VolumeSurvey(QObject* parent)
    : VolumeSurvey(StorageVolumes, QueryVolumeState, DefaultAskLimit, parent) {}

VolumeSurvey::VolumeSurvey(TableReader readTable, Question question, AskLimit limit,
                           QObject* parent)
    : QObject(parent), ReadTable(std::move(readTable)), Ask(std::move(question)), Limit(limit) {}

// Members are destroyed in reverse order, so Round goes before the list its answers would write
// to.
VolumeSurvey::~VolumeSurvey() = default;

void VolumeSurvey::Start() {
    // Replaced before the list is cleared: a late answer would otherwise write to an index of the
    // new list.
    Round = std::make_unique<QObject>();
    Surveyed.clear();
    for (MountPoint& mount : ReadTable()) {
        Surveyed.push_back({std::move(mount), VolumeStatus::Asking, {}});
    }
    if (Surveyed.empty()) {
        Surveyed.push_back({{"/", {}, {}}, VolumeStatus::Asking, {}});
    }
    // Sorting has to be done before the first question, as the indices handed out below must stay
    // valid.
    std::sort(Surveyed.begin(), Surveyed.end(),
              [](const SurveyedVolume& a, const SurveyedVolume& b) {
                  return a.Mount.Path < b.Mount.Path;
              });
    for (int index = 0; index < static_cast<int>(Surveyed.size()); ++index) {
        const MountPoint mount = Surveyed[index].Mount;
        AskOffThread<VolumeState>(
            Round.get(), mount.Path, [ask = Ask, mount] { return ask(mount); }, Limit,
            [this, index](std::optional<VolumeState> state) {
                SurveyedVolume& volume = Surveyed[index];
                volume.Status = !state         ? VolumeStatus::NotAnswering
                                : state->Ready ? VolumeStatus::Ready
                                               : VolumeStatus::NotReady;
                // A silent volume gets a default state, with Error 0; only its Status tells that
                // it did not answer.
                volume.State = state.value_or(VolumeState{});
                emit VolumeAnswered(index);
            });
    }
}

// The pointer leads into the list and is valid until the next Start. Null when no volume is
// mounted at exactly `path`.
const SurveyedVolume* VolumeSurvey::Find(const QByteArray& path) const {
    const auto it = std::find_if(Surveyed.begin(), Surveyed.end(),
                                 [&path](const SurveyedVolume& v) { return v.Mount.Path == path; });
    return it != Surveyed.end() ? &*it : nullptr;
}
