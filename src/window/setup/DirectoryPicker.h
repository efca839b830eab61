#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>
#include <functional>

class DirectoryListBox;
class QComboBox;
class QLabel;

// Gives the root folders of the volumes the drive selector offers.
using VolumeLister = std::function<QStringList()>;

// Binds the setup dialog's drive selector, directory list and directory label into one chooser
// of a save directory. The drive selector lists the mounted volumes; each volume remembers the
// directory last shown on it, so that picking a volume shows that directory again (at first its
// root; the volume of the process's current directory starts there). The list shows the chosen
// directory on the chosen volume; the label shows it, shortened to the list's width.
class DirectoryPicker final : public QObject {
    Q_OBJECT

public:
    DirectoryPicker(QComboBox* driveBox, DirectoryListBox* dirBox, QLabel* dirLabel,
                    VolumeLister volumes, QObject* parent = nullptr);
    DirectoryPicker(const DirectoryPicker&) = delete;
    DirectoryPicker& operator=(const DirectoryPicker&) = delete;

    // The chosen directory: a full path without a trailing separator, except for "/".
    QString Directory() const { return VolumeDirectories.value(Volume); }
    // The root of the chosen volume.
    QString VolumeRoot() const { return Volume; }

    // Chooses the absolute `path` on the volume that holds it. When no volume holds it or it
    // cannot be entered, throws std::runtime_error with a message for the user, and nothing moves.
    void SetDirectory(const QString& path);
    // Asks for the volumes again (a share may have been mounted since) and lists the chosen
    // directory anew. The chosen volume and directory stay while the volume is mounted.
    void RefreshVolumes();
    // What the user does in the selectors; a folder that cannot be entered reports EnterFailed
    // and the list stays where it was.
    void PickVolume(const QString& root);
    void EnterFolder(const QString& path);

signals:
    void EnterFailed(const QString& message);

private:
    void Show(const QString& root, const QString& directory);
    void FillDriveBox();
    void SelectVolumeInDriveBox();

    QComboBox* DriveBox;
    DirectoryListBox* DirBox;
    QLabel* DirLabel;
    VolumeLister ListVolumes;
    QStringList Roots;
    QString Volume;
    QHash<QString, QString> VolumeDirectories;
};
