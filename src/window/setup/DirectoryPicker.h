#pragma once

#include "platform/volumes/MountInfo.h"
#include "platform/volumes/VolumeQuestions.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <functional>
#include <vector>

class DirectoryListBox;
class QComboBox;
class QLabel;
class VolumeSurvey;

// Gives the volumes the drive selector offers, without asking any of them.
using VolumeLister = std::function<std::vector<MountPoint>()>;
// Asks one volume whether it is ready; may block as long as the volume does not answer, so it
// runs off the UI thread.
using VolumeQuestion = std::function<VolumeState(const MountPoint&)>;

// Binds the setup dialog's drive selector, directory list and directory label into one chooser
// of a save directory. Nothing is asked while the dialog is made: the drive selector is filled
// at the first use (each opening of the dialog refreshes it), each volume asked off the UI thread
// whether it is ready; a volume that does not answer within the limit, or that cannot be
// entered, is shown so and cannot be picked. A folder is listed with a time limit as well. Each
// volume remembers the directory last shown on it, so that picking a volume shows that directory
// again (at first its root; the volume of the process's current directory starts there). The
// label shows the chosen directory, shortened to the list's width.
class DirectoryPicker final : public QObject {
    Q_OBJECT

public:
    DirectoryPicker(QComboBox* driveBox, DirectoryListBox* dirBox, QLabel* dirLabel,
                    VolumeLister volumes, VolumeQuestion question, QObject* parent = nullptr);
    ~DirectoryPicker() override;
    DirectoryPicker(const DirectoryPicker&) = delete;
    DirectoryPicker& operator=(const DirectoryPicker&) = delete;

    // The chosen directory: a full path without a trailing separator, except for "/". Before
    // the first use, the process's current directory when the picker was made.
    QString Directory() const;
    // The root of the chosen volume; empty before the first use.
    QString VolumeRoot() const { return Volume; }

    // Chooses the absolute `path` on the volume that holds it. When no volume holds it or it
    // cannot be entered (or does not answer), throws std::runtime_error with a message for the
    // user, and nothing moves.
    void SetDirectory(const QString& path);
    // Reads the volumes again (a share may have been mounted since), asks each of them anew and
    // lists the chosen directory anew. The chosen volume and directory stay while the volume is
    // mounted.
    void RefreshVolumes();
    // What the user does in the selectors; a volume or folder that cannot be entered reports
    // EnterFailed and the list stays where it was.
    void PickVolume(const QString& root);
    void EnterFolder(const QString& path);

signals:
    void EnterFailed(const QString& message);

private:
    struct FolderEntry {
        QString Error; // empty when the folder was listed
        QStringList Subfolders;
    };
    static FolderEntry Enter(const QString& directory);

    void UseVolumes();
    void Show(const QString& root, const QString& directory, const QStringList& subfolders);
    void FillDriveBox();
    void ShowVolumeAnswer(int index);
    void SelectVolumeInDriveBox();
    // Why the volume at `root` cannot be picked, or empty when it can.
    QString CannotPick(const QString& root) const;

    QComboBox* DriveBox;
    DirectoryListBox* DirBox;
    QLabel* DirLabel;
    VolumeSurvey* Survey;
    QStringList Roots;
    QString StartDirectory;
    QString Volume;
    QHash<QString, QString> VolumeDirectories;
};
