#include "window/setup/DirectoryPicker.h"

#include "window/setup/DirectoryListBox.h"
#include "window/setup/MountedVolumes.h"
#include "window/setup/ShortenedPath.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalBlocker>
#include <cerrno>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

QString EntryErrorText(const QString& path, int error) {
    switch (error) {
    case ENOENT:
        return QStringLiteral("Каталог \"%1\" не существует").arg(path);
    case ENOTDIR:
        return QStringLiteral("\"%1\" не является каталогом").arg(path);
    case EACCES:
    case EPERM:
        return QStringLiteral("Нет доступа к каталогу \"%1\"").arg(path);
    default:
        return QStringLiteral("Не удаётся войти в каталог \"%1\": %2")
            .arg(path, QString::fromStdString(std::generic_category().message(error)));
    }
}

// Why `path` cannot be entered and listed, or nothing when it can.
std::optional<QString> CannotEnter(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0) {
        return EntryErrorText(path, errno);
    }
    if (!S_ISDIR(info.st_mode)) {
        return EntryErrorText(path, ENOTDIR);
    }
    if (::access(name.constData(), R_OK | X_OK) != 0) {
        return EntryErrorText(path, errno);
    }
    return std::nullopt;
}

QStringList VolumesOrRoot(const VolumeLister& listVolumes) {
    QStringList roots = listVolumes();
    return roots.isEmpty() ? QStringList{QStringLiteral("/")} : roots;
}

} // namespace

DirectoryPicker::DirectoryPicker(QComboBox* driveBox, DirectoryListBox* dirBox, QLabel* dirLabel,
                                 VolumeLister volumes, QObject* parent)
    : QObject(parent), DriveBox(driveBox), DirBox(dirBox), DirLabel(dirLabel),
      ListVolumes(std::move(volumes)), Roots(VolumesOrRoot(ListVolumes)) {
    const QString current = QDir::currentPath();
    const QString root = VolumeRootOf(Roots, current);
    FillDriveBox();
    if (root.isEmpty()) {
        Show(Roots.front(), Roots.front());
    } else {
        Show(root, current);
    }
    connect(DriveBox, &QComboBox::activated, this,
            [this](int index) { PickVolume(DriveBox->itemData(index).toString()); });
    connect(DirBox, &DirectoryListBox::FolderChosen, this, &DirectoryPicker::EnterFolder);
}

void DirectoryPicker::SetDirectory(const QString& path) {
    const QString directory = QDir::cleanPath(path);
    const QString root = VolumeRootOf(Roots, directory);
    if (root.isEmpty()) {
        throw std::runtime_error(
            QStringLiteral("Каталог \"%1\" не находится ни на одном подключённом томе")
                .arg(directory)
                .toStdString());
    }
    if (const std::optional<QString> error = CannotEnter(directory)) {
        throw std::runtime_error(error->toStdString());
    }
    Show(root, directory);
}

void DirectoryPicker::RefreshVolumes() {
    Roots = VolumesOrRoot(ListVolumes);
    QString directory = Directory();
    for (auto it = VolumeDirectories.begin(); it != VolumeDirectories.end();) {
        it = Roots.contains(it.key()) ? std::next(it) : VolumeDirectories.erase(it);
    }
    QString root = Roots.contains(Volume) ? Volume : VolumeRootOf(Roots, directory);
    if (root.isEmpty()) {
        root = Roots.front();
        directory = VolumeDirectories.value(root, root);
    }
    FillDriveBox();
    Show(root, directory);
}

void DirectoryPicker::PickVolume(const QString& root) {
    QString directory = VolumeDirectories.value(root, root);
    if (CannotEnter(directory)) {
        directory = root; // the folder last shown there has gone
    }
    if (const std::optional<QString> error = CannotEnter(directory)) {
        SelectVolumeInDriveBox();
        emit EnterFailed(*error);
        return;
    }
    Show(root, directory);
}

void DirectoryPicker::EnterFolder(const QString& path) {
    if (const std::optional<QString> error = CannotEnter(path)) {
        Show(Volume, Directory()); // a folder that has gone leaves the list too
        emit EnterFailed(*error);
        return;
    }
    Show(Volume, path);
}

void DirectoryPicker::Show(const QString& root, const QString& directory) {
    Volume = root;
    VolumeDirectories.insert(root, directory);
    SelectVolumeInDriveBox();
    DirBox->ShowDirectory(root, directory);
    const QFontMetrics metrics = DirLabel->fontMetrics();
    DirLabel->setText(ShortenPath(directory, DirBox->width(), [&metrics](const QString& text) {
        return metrics.horizontalAdvance(text);
    }));
}

void DirectoryPicker::FillDriveBox() {
    const QSignalBlocker quiet(DriveBox);
    DriveBox->clear();
    for (const QString& root : Roots) {
        DriveBox->addItem(root, root);
    }
}

void DirectoryPicker::SelectVolumeInDriveBox() {
    const QSignalBlocker quiet(DriveBox);
    DriveBox->setCurrentIndex(DriveBox->findData(Volume));
}
