/*
 * Keeps the drive box, the folder list and the path label on one directory, and remembers for each
 * volume the folder last shown there. SetDirectory, PickVolume and EnterFolder ask for the
 * subfolders through Enter first and move only if that succeeds. Show then records the volume and
 * its directory and brings the three controls into line. The list of volumes is read at first use
 * or by RefreshVolumes, and the state of each volume comes in through ShowVolumeAnswer.
 */
#include "window/setup/DirectoryPicker.h"

#include "platform/volumes/VolumeAsks.h"
#include "platform/volumes/VolumeSurvey.h"
#include "window/FolderTexts.h"
#include "window/setup/DirectoryListBox.h"
#include "window/setup/MountedVolumes.h"
#include "window/setup/ShortenedPath.h"

#include <QCollator>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace {

// The folders as the list shows them: without hidden ones, by name regardless of case.
QStringList Shown(const QByteArrayList& names) {
    QStringList shown;
    for (const QByteArray& name : names) {
        if (!name.startsWith('.')) {
            shown.append(QFile::decodeName(name));
        }
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(shown.begin(), shown.end(), collator);
    return shown;
}

QString RootOf(const SurveyedVolume& volume) {
    return QFile::decodeName(volume.Mount.Path);
}

// A volume whose root is a file (a single file mounted over another, as containers do) is no
// place to save into.
bool IsMountedFile(const SurveyedVolume& volume) {
    return volume.Status == VolumeStatus::NotReady && volume.State.Error == ENOTDIR;
}

} // namespace

DirectoryPicker::DirectoryPicker(QComboBox* driveBox, DirectoryListBox* dirBox, QLabel* dirLabel,
                                 VolumeLister volumes, VolumeQuestion question, QObject* parent)
    : QObject(parent), DriveBox(driveBox), DirBox(dirBox), DirLabel(dirLabel),
      Survey(new VolumeSurvey(std::move(volumes), std::move(question), DefaultAskLimit, this)),
      StartDirectory(QDir::currentPath()) {
    // The survey is not started here; UseVolumes does that when the volumes are first needed.
    connect(Survey, &VolumeSurvey::VolumeAnswered, this, &DirectoryPicker::ShowVolumeAnswer);
    // `activated` reports the user's choices only, so setting the index from code does not pick a
    // volume.
    connect(DriveBox, &QComboBox::activated, this,
            [this](int index) { PickVolume(DriveBox->itemData(index).toString()); });
    connect(DirBox, &DirectoryListBox::FolderChosen, this, &DirectoryPicker::EnterFolder);
}

DirectoryPicker::~DirectoryPicker() = default;

QString DirectoryPicker::Directory() const {
    // An empty Volume means that nothing has been shown yet; the program's working directory
    // stands in until then.
    return Volume.isEmpty() ? StartDirectory : VolumeDirectories.value(Volume);
}

void DirectoryPicker::SetDirectory(const QString& path) {
    UseVolumes();
    // Resolves "." and ".." before the volume is looked up: "/mnt/a/../b/" becomes "/mnt/b".
    const QString directory = QDir::cleanPath(path);
    const QString root = VolumeRootOf(Roots, directory);
    if (root.isEmpty()) {
        throw std::runtime_error(
            QStringLiteral("Каталог \"%1\" не находится ни на одном подключённом томе")
                .arg(directory)
                .toStdString());
    }
    // Asked before Show, so a folder that cannot be listed throws while the directory shown before
    // is still in place.
    const FolderEntry entry = Enter(directory);
    if (!entry.Error.isEmpty()) {
        throw std::runtime_error(entry.Error.toStdString());
    }
    Show(root, directory, entry.Subfolders);
}

void DirectoryPicker::RefreshVolumes() {
    // Read before the clean-up below, which may erase the very entry that Directory() looks up.
    QString directory = Directory();
    Survey->Start();
    Roots.clear();
    for (const SurveyedVolume& volume : Survey->Volumes()) {
        Roots.append(RootOf(volume));
    }
    for (auto it = VolumeDirectories.begin(); it != VolumeDirectories.end();) {
        // Volumes no longer mounted lose their remembered folder; erase() returns the next entry,
        // so the loop does not advance by itself.
        it = Roots.contains(it.key()) ? std::next(it) : VolumeDirectories.erase(it);
    }
    // The current volume is kept while it is mounted. Otherwise the directory goes to the volume
    // that holds its path now: with "/mnt/usb" gone, that can be "/".
    QString root = Roots.contains(Volume) ? Volume : VolumeRootOf(Roots, directory);
    if (root.isEmpty()) {
        root = Roots.front();
        directory = VolumeDirectories.value(root, root);
    }
    // Filled before Show, which looks the root up among the box's items to select it.
    FillDriveBox();
    // A directory that cannot be listed now shows without subfolders; entering it says why.
    Show(root, directory, Enter(directory).Subfolders);
}

void DirectoryPicker::PickVolume(const QString& root) {
    UseVolumes();
    // A volume known not to answer is refused at once, without another wait for its folders. The
    // box already displays the user's pick, so it is set back to the volume still in use.
    if (const QString why = CannotPick(root); !why.isEmpty()) {
        SelectVolumeInDriveBox();
        emit EnterFailed(why);
        return;
    }
    // A volume returns to the folder last shown there, or to its root on the first visit.
    QString directory = VolumeDirectories.value(root, root);
    FolderEntry entry = Enter(directory);
    if (!entry.Error.isEmpty() && directory != root) {
        directory = root; // the folder last shown there has gone
        entry = Enter(directory);
    }
    if (!entry.Error.isEmpty()) {
        SelectVolumeInDriveBox();
        emit EnterFailed(entry.Error);
        return;
    }
    Show(root, directory, entry.Subfolders);
}

void DirectoryPicker::EnterFolder(const QString& path) {
    UseVolumes();
    const FolderEntry entry = Enter(path);
    if (!entry.Error.isEmpty()) {
        // A folder that has gone leaves the list too.
        Show(Volume, Directory(), Enter(Directory()).Subfolders);
        // Emitted last, when the list and the label are already back in order for whoever handles
        // the failure.
        emit EnterFailed(entry.Error);
        return;
    }
    Show(Volume, path, entry.Subfolders);
}

DirectoryPicker::FolderEntry DirectoryPicker::Enter(const QString& directory) {
    const std::optional<FolderListing> listing = AskSubfoldersWithin(QFile::encodeName(directory));
    // No listing at all means that the time limit passed; a listing with Listed false carries the
    // system's error. An empty Error is the sign of success, also for a folder without subfolders.
    if (!listing) {
        return {NoAnswerText(directory), {}};
    }
    if (!listing->Listed) {
        return {EntryErrorText(directory, listing->Error), {}};
    }
    return {{}, Shown(listing->Names)};
}

void DirectoryPicker::UseVolumes() {
    // Show sets Volume at the end of the refresh, so later calls find it filled and do not repeat
    // the survey.
    if (Volume.isEmpty()) {
        RefreshVolumes();
    }
}

void DirectoryPicker::Show(const QString& root, const QString& directory,
                           const QStringList& subfolders) {
    // Set before SelectVolumeInDriveBox, which reads it.
    Volume = root;
    VolumeDirectories.insert(root, directory);
    SelectVolumeInDriveBox();
    DirBox->ShowDirectory(root, directory, subfolders);
    const QFontMetrics metrics = DirLabel->fontMetrics();
    // Measured in the label's font but against the width of the list, not of the label, whose own
    // width may follow its text.
    DirLabel->setText(ShortenPath(directory, DirBox->width(), [&metrics](const QString& text) {
        return metrics.horizontalAdvance(text);
    }));
}

void DirectoryPicker::FillDriveBox() {
    const QSignalBlocker quiet(DriveBox);
    DriveBox->clear();
    for (const QString& root : Roots) {
        // The path goes in twice: ShowVolumeAnswer rewrites the text, while lookups and picks go
        // by the data, which stays the bare path.
        DriveBox->addItem(root, root);
    }
}

void DirectoryPicker::ShowVolumeAnswer(int index) {
    const SurveyedVolume& volume = Survey->Volumes()[static_cast<std::size_t>(index)];
    const QString root = RootOf(volume);
    const int item = DriveBox->findData(root);
    // The item may have been removed by an earlier answer.
    if (item < 0) {
        return;
    }
    const QSignalBlocker quiet(DriveBox);
    // The volume in use keeps its item even then, or the box would have nothing to select for it.
    if (IsMountedFile(volume) && root != Volume) {
        DriveBox->removeItem(item);
        Roots.removeAll(root);
        return;
    }
    // A ready volume labelled BACKUP reads "/mnt/usb [BACKUP]"; one without a label shows its path
    // alone.
    QString text = root;
    if (volume.Status == VolumeStatus::Ready && !volume.State.Label.isEmpty()) {
        text += QStringLiteral(" [%1]").arg(volume.State.Label);
    } else if (volume.Status == VolumeStatus::NotAnswering) {
        text += QStringLiteral(" — не отвечает");
    } else if (volume.Status == VolumeStatus::NotReady) {
        text += QStringLiteral(" — недоступен");
    }
    DriveBox->setItemText(item, text);
    // For a ready volume the reason is empty, which also clears the hint of an earlier failure.
    DriveBox->setItemData(item, CannotPick(root), Qt::ToolTipRole);
    // Single items can be disabled only through the standard model, which a combo box has unless
    // given another.
    if (auto* items = qobject_cast<QStandardItemModel*>(DriveBox->model())) {
        items->item(item)->setEnabled(volume.Status == VolumeStatus::Ready);
    }
}

QString DirectoryPicker::CannotPick(const QString& root) const {
    const SurveyedVolume* volume = Survey->Find(QFile::encodeName(root));
    // A volume the survey does not know is not refused here; Enter finds out whether it can be
    // listed.
    if (volume == nullptr) {
        return {};
    }
    switch (volume->Status) {
    case VolumeStatus::NotAnswering:
        return QStringLiteral("Том \"%1\" не отвечает").arg(root);
    case VolumeStatus::NotReady:
        return EntryErrorText(root, volume->State.Error);
    // Any other state lets the pick go ahead, and Enter reports what goes wrong.
    default:
        return {};
    }
}

void DirectoryPicker::SelectVolumeInDriveBox() {
    const QSignalBlocker quiet(DriveBox);
    // If Volume is not among the items, findData gives -1, which leaves the box with no selection.
    DriveBox->setCurrentIndex(DriveBox->findData(Volume));
}
