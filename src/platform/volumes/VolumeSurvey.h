#pragma once

#include "platform/volumes/BoundedAsk.h"
#include "platform/volumes/MountInfo.h"
#include "platform/volumes/VolumeQuestions.h"

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

enum class VolumeStatus { Asking, Ready, NotReady, NotAnswering };

struct SurveyedVolume {
    MountPoint Mount;
    VolumeStatus Status = VolumeStatus::Asking;
    VolumeState State; // what the volume answered, once it did
};

// The storage volumes of the mount table, each asked off the owner's thread whether it is ready.
// Reading the table touches no volume, so the list is there at once; each volume's answer, or
// its silence past the limit, comes in later through the event loop. A table without volumes
// gives "/".
class VolumeSurvey final : public QObject {
    Q_OBJECT

public:
    using TableReader = std::function<std::vector<MountPoint>()>;
    using Question = std::function<VolumeState(const MountPoint&)>;

    explicit VolumeSurvey(QObject* parent = nullptr);
    VolumeSurvey(TableReader readTable, Question question, AskLimit limit,
                 QObject* parent = nullptr);
    ~VolumeSurvey() override;
    VolumeSurvey(const VolumeSurvey&) = delete;
    VolumeSurvey& operator=(const VolumeSurvey&) = delete;

    // Reads the table and asks every volume anew; answers still due from an earlier start are
    // dropped.
    void Start();
    // Sorted by path.
    const std::vector<SurveyedVolume>& Volumes() const { return Surveyed; }
    const SurveyedVolume* Find(const QByteArray& path) const;

signals:
    // The volume at `index` of Volumes() has answered or stayed silent past the limit.
    void VolumeAnswered(int index);

private:
    TableReader ReadTable;
    Question Ask;
    AskLimit Limit;
    std::vector<SurveyedVolume> Surveyed;
    std::unique_ptr<QObject> Round; // receives the answers of the latest start
};
